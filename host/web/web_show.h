// The show on virtual time, each refresh from the first order shown handed
// to a presenter with its frame and its samples: the paced page or node.
#pragma once
#include "host/web/presenter.h"
#include "host/web/web_options.h"

// The program's exit code (or the player's failure's).
int run_web_show(const WebOptions& options, Presenter& presenter);
