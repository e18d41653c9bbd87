#pragma once

namespace wf::engine {
class Engine;
class Node;
class Sprite;
}  // namespace wf::engine

namespace wf {

class Placement;

// The buttons that set the pace of the recordings; their pictures are loaded when the screen is
// built. Each is 56 design units across (its 112-pixel picture at design scale 0.5).

// The speed button at (px %, py %), showing the stored speed.
engine::Sprite* addSpeedButton(engine::Engine& engine, engine::Node& layer,
                               const Placement& placement, float px, float py);
// A tap on it: the click, then the next speed (100 -> 75 -> 125 -> 100) stored and shown. The
// recordings started from now on play at it.
void cycleSpeedButton(engine::Engine& engine, engine::Sprite* button);

// The word card's repeat button at (px %, py %), showing how often the word is said.
engine::Sprite* addRepeatButton(engine::Engine& engine, engine::Node& layer,
                                const Placement& placement, float px, float py);
// A tap on it: the click, then the next count (1 -> 2 -> 3 -> 1) stored and shown.
void cycleRepeatButton(engine::Engine& engine, engine::Sprite* button);

// The stored pace, as the recordings use it.
float recordingSpeed(engine::Engine& engine);
int wordRepeatTimes(engine::Engine& engine);

}  // namespace wf
