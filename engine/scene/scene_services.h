#pragma once

namespace wf::engine {

class AudioPlayer;
class Director;
class TextRasterizer;
class TextureCache;
class Window;

// What the nodes of a scene draw, measure and focus with. The engine owns them; the director
// hands them to every scene it runs, and nodes find them through their parents (Node::
// findServices), as they find the step clock. Nodes that need a picture before they belong to
// a scene are given these at creation.
struct SceneServices {
  TextureCache* textures = nullptr;
  TextRasterizer* text = nullptr;
  AudioPlayer* audio = nullptr;
  // Text-input focus of edit boxes.
  Director* director = nullptr;
  Window* window = nullptr;
};

}  // namespace wf::engine
