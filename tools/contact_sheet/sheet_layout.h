// Where the contact sheet puts things: sixteen rows, one per model, of three
// cells the size of the show's view, each under a label strip, with thin
// gutters between them. The program and its test both read these.
#pragma once

constexpr int SHEET_MODELS = 16;
constexpr int SHEET_ANGLES = 3;
constexpr int CELL_WIDTH = 320;   // the view: columns 0–319 …
constexpr int CELL_HEIGHT = 168;  // … and rows 16–183 of the back buffer
constexpr int LABEL_HEIGHT = 11;
constexpr int GUTTER = 2;
constexpr int SHEET_WIDTH = GUTTER + SHEET_ANGLES * (CELL_WIDTH + GUTTER);
constexpr int SHEET_ROW_PITCH = LABEL_HEIGHT + CELL_HEIGHT + GUTTER;
constexpr int SHEET_HEIGHT = GUTTER + SHEET_MODELS * SHEET_ROW_PITCH;

// The sheet fits every model into this box, centred in its cell, so a strip
// of background stays at each side of every cell.
constexpr int FIT_WIDTH = 288;
constexpr int FIT_HEIGHT = 148;

constexpr int cell_left(int column) { return GUTTER + column * (CELL_WIDTH + GUTTER); }
constexpr int cell_top(int row) { return GUTTER + row * SHEET_ROW_PITCH + LABEL_HEIGHT; }
