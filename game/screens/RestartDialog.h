#pragma once
// The map's question before a new story: it slides down over a darkening
// veil, asks with "Yes" and "No" (Enter and Esc), slides back up, resumes
// the map and, after "Yes", has the map fade out towards the new story.
#include "game/screens/GameDialog.h"

namespace Plix {

class ButtonWidget;
class Map;

class RestartDialog : public QuestionDialog {
public:
  static constexpr int kId = 3;

  RestartDialog(GameApp& app, Map& owner);

  void Draw(Graphics* g) override;

protected:
  void CloseAction() override;

private:
  Map& mOwner;
};

}  // namespace Plix
