// The page's presenter: each refresh handed to the page's script (its frame
// queue and its sound schedule), and the show paced so that the sound
// scheduled ahead of the audio clock stays near PAGE_AHEAD_MS: the thread
// is given back to the browser (Asyncify) while it is further ahead.
#pragma once
#include <memory>

#include "host/web/presenter.h"
#include "host/web/web_options.h"

constexpr double PAGE_AHEAD_MS = 250;

std::unique_ptr<Presenter> make_page_presenter(const WebOptions& options);
