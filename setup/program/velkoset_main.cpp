// velkoset: the setup utility, on the process's own console.
#include <cstdio>

#include "setup/dialogue.h"

int main(int argc, char** argv) { return velkoset_main(argc, argv, stdin, stdout, stderr); }
