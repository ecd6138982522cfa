/*
 * Checks for an OpenAL error on behalf of a call site, prints it to standard error and adds it to
 * a process-wide count.
 */
#include "audio/internal/ALCheck.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>

namespace {

unsigned long failures = 0;

const char* errorName(ALenum error) {
    switch (error) {
    case AL_INVALID_NAME:
        return "AL_INVALID_NAME";
    case AL_INVALID_ENUM:
        return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
        return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
        return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY:
        return "AL_OUT_OF_MEMORY";
    default:
        return "unknown OpenAL error";
    }
}

} // namespace

void zq_alCheckError(const char* file, unsigned line, const char* call) {
    if (alcGetCurrentContext() == nullptr)
        return;
    // Reading the error also clears it, so one left by an earlier unchecked call is reported
    // against this call's file and line.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return;
    ++failures;
    std::fprintf(stderr, "%s:%u: %s (0x%04x) in %s\n", file, line, errorName(error),
                 static_cast<unsigned>(error), call);
}

unsigned long zq_alCheckFailures() {
    return failures;
}
