#pragma once

namespace wf::engine {
class Node;
}

namespace wf {

class Placement;

// The endless turn of the sunshine: 180 degrees clockwise every 2 s.
void rotateForever(engine::Node* node);
// The endless pulse of the shelf's pictures and buttons: scale by 1.1 over 0.6 s, then back.
void pulseForever(engine::Node* node);
// A short pulse on a touch: the node is set to its layout scale (fx, fy), then grows by 1.2 over
// 0.05 s and shrinks back. A pulse still running is stopped first, so quick repeated touches
// always start from the layout scale and never make it grow.
void pulseOnce(engine::Node* node, const Placement& placement, float fx, float fy);

}  // namespace wf
