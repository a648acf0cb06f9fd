// The intro's own texts, as DOS strings: line ends are 0Ah 0Dh and a '$'
// closes each text.
#pragma once
#include <cstdint>

inline constexpr char banner_text[] =
    "Orrowind intro by Quorvane version 1.31b, Final GUS/SB Version.\n\r\n\r$";
inline constexpr char progress_text[] = " - Initialising Vector engine\n\r$";
inline constexpr char player_missing_text[] = "Argh ! Demo-VT not found, exiting$";
