/*
 * Runs the LinesAndGuides scene through runExample, whose result becomes the exit code.
 */
#include "ExampleLoop.h"
#include "LinesAndGuides.h"

int main() {
    return runExample<LinesAndGuides>("lines_and_guides");
}
