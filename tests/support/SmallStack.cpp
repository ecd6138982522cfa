/*
 * Runs a function on a pthread whose stack size the caller picks; the join keeps the caller's
 * function object alive while the thread uses it.
 */
#include "tests/support/SmallStack.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace {
void* runBody(void* body) {
    (*static_cast<const std::function<void()>*>(body))();
    return nullptr;
}
} // namespace

void runOnSmallStack(std::size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    const int created =
        pthread_create(&thread, &attributes, runBody, const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attributes);
    // A failed assertion returns here, so a thread that was never created is not joined.
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}
