// Links wf_screens alone.
#include "engine/scene/scene.h"
#include "scenes/loading/loading_sence.h"

int main() {
  // Without a running engine the screen declines to build; only the link matters here.
  return wf::LoadingSence::createScene() == nullptr ? 0 : 1;
}
