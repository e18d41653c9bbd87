#pragma once

namespace wf::engine {
class Node;
}

namespace wf {

// The endless turn of the sunshine: 180 degrees clockwise every 2 s.
void rotateForever(engine::Node* node);
// The endless pulse of the shelf's pictures and buttons: scale by 1.1 over 0.6 s, then back.
void pulseForever(engine::Node* node);

}  // namespace wf
