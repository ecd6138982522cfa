#pragma once

// Debug builds follow every OpenAL call with a check that writes a failure to standard error,
// naming the call, the error and the file:line. Release builds (NDEBUG) make the call only.
#ifdef NDEBUG
#define alCheck(call) (call)
#else
#define alCheck(call)                                                                              \
    do {                                                                                           \
        call;                                                                                      \
        zq_alCheckError(__FILE__, __LINE__, #call);                                                \
    } while (false)
#endif

// Reads and clears OpenAL's error; writes it out when there is one. Without a current context
// there is no error state to read, and nothing is written.
void zq_alCheckError(const char* file, unsigned line, const char* call);

// How many failed calls the checks have written out since the process started (0 in release
// builds, which do not check).
unsigned long zq_alCheckFailures();
