// Under node, for the checks and the benchmark: the frames' checksums at the
// --screenshot times (FNV-1a of the pixels and the 8-bit palette, as the
// golden frames are summed), the page's samples to --sound-out, and with
// --verbose the refreshes made and the time it took.
#pragma once
#include <memory>

#include "host/web/presenter.h"
#include "host/web/web_options.h"

std::unique_ptr<Presenter> make_node_presenter(const WebOptions& options);
