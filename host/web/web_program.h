// The web program's main, for either link: the page's (its presenter hands
// the refreshes to the page) or node's (the checks' files).
#pragma once
#include <memory>

#include "host/web/presenter.h"
#include "host/web/web_options.h"

using MakePresenter = std::unique_ptr<Presenter> (*)(const WebOptions& options);

// Does not return: once the show has slept (Asyncify), what main returns is
// lost, so the code goes to exit, and so to node and to the page's onExit.
[[noreturn]] void web_main(int argc, char** argv, MakePresenter make_presenter);
