/*
 * Runs the Orbits scene through runExample, passing its result on as exit code.
 */
#include "ExampleLoop.h"
#include "Orbits.h"

int main() {
    return runExample<Orbits>("orbits");
}
