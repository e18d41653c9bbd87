#pragma once

#include <memory>
#include <string>

#include "app/sence_layer.h"
#include "content/interface_pictures.h"

namespace wf::engine {
class Label;
class Texture;
}  // namespace wf::engine

namespace wf {

// The first screen: puts every picture the other screens take from the texture cache into it,
// in the background, showing a caption and a percentage, then hands over to the main menu.
class LoadingSence : public SenceLayer {
 public:
  // The number of books on the shelf.
  static int objNum;

  static std::unique_ptr<engine::Scene> createScene();
  static std::unique_ptr<LoadingSence> create();
  bool init() override;
  // The completion of every picture request; the texture itself is not looked at.
  void loadingCallBack(std::shared_ptr<engine::Texture> texture);

  int getTotalNum() const { return totalNum; }
  int getLoadedNum() const { return loadedNum; }
  const engine::Label* getPercentLabel() const { return percentLabel; }
  const engine::Label* getCaptionLabel() const { return captionLabel; }

 private:
  void requestPicture(const std::string& name);

  char textBuf[32] = {};
  engine::Label* captionLabel = nullptr;
  engine::Label* percentLabel = nullptr;
  int totalNum = 0;
  int loadedNum = 0;
  // Completions that arrive after the screen is gone find it expired and do nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace wf
