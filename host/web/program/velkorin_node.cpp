// velkorin under node, unpaced: the web build's checks and its benchmark.
#include "host/web/node_presenter.h"
#include "host/web/web_program.h"

int main(int argc, char** argv) { web_main(argc, argv, make_node_presenter); }
