// velkorin in the web page: the module the page's script starts.
#include "host/web/page_presenter.h"
#include "host/web/web_program.h"

int main(int argc, char** argv) { web_main(argc, argv, make_page_presenter); }
