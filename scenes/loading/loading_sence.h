#pragma once

#include <memory>
#include <string>

#include "app/screen.h"
#include "content/interface_pictures.h"

namespace wf::engine {
class Label;
class Texture;
}  // namespace wf::engine

namespace wf {

// The first screen: puts every picture the other screens take from the texture cache into it,
// in the background, showing a caption and a percentage, then hands over to the main menu.
class LoadingSence : public ScreenOf<LoadingSence> {
 public:
  static constexpr ScreenTraits kScreen{.name = "LoadingSence", .quiet = true};
  // The number of books on the shelf.
  static int objNum;

  static std::unique_ptr<engine::Scene> createScene();
  // The completion of every picture request; the texture itself is not looked at.
  void loadingCallBack(std::shared_ptr<engine::Texture> texture);

  int getTotalNum() const { return totalNum; }
  int getLoadedNum() const { return loadedNum; }
  const engine::Label* getPercentLabel() const { return percentLabel; }
  const engine::Label* getCaptionLabel() const { return captionLabel; }

 protected:
  bool build() override;

 private:
  void requestPicture(const std::string& name);

  char textBuf[32] = {};
  engine::Label* captionLabel = nullptr;
  engine::Label* percentLabel = nullptr;
  int totalNum = 0;
  int loadedNum = 0;
};

}  // namespace wf
