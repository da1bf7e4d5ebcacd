// Pacing against the display: its vertical sync paces the frames only when
// it keeps nearly the game's own rate, and the sound queue, still the clock,
// is then held half full by a frame's few samples more or fewer.
#pragma once

// True when a display refreshing refresh_hz times a second (0: unknown) is
// within 1 % of the game's frame_hz.
bool DisplaySyncFits(double refresh_hz, double frame_hz);
// The samples to add to (or, when negative, take from) the next frame's
// samples_per_frame so that the queue, holding queued of capacity samples,
// moves towards half full: at most 0.5 % of the frame's samples, the most
// when the queue is a quarter of its capacity or more away from half.
int SampleNudge(int queued, int capacity, int samples_per_frame);
