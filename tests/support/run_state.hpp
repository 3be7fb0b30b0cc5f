#pragma once

/// Puts back what a run of the game keeps from start to end (the score, the banner, the colour
/// switch and the command line), so that the next test or fuzz input starts a fresh run.
void reset_run_state();
