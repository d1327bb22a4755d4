/*
 * Hands over to the application and returns its exit code.
 */
#include "lib/run.hpp"

int main() { return corralix::run(); }
