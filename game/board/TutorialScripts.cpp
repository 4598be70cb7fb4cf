// The lessons: when each is shown, what it points at, and its steps with
// the heroine's words.
#include "framework/graphics/Image.h"
#include "game/app/AlphaButton.h"
#include "game/app/GameResources.h"
#include "game/app/InfoBalloon.h"
#include "game/board/Board.h"
#include "game/board/IceCream.h"
#include "game/board/StationButtons.h"
#include "game/board/Table.h"
#include "game/board/Tutorial.h"
#include "game/characters/Customer.h"
#include "game/characters/CustomerManager.h"
#include "game/characters/Girl.h"
#include "game/characters/GirlAction.h"

namespace Plix {

namespace {

// The monkey's task kinds the lessons wait for.
constexpr int kMonkeyToTable = 2;
constexpr int kMonkeyToCounterDish = 3;
constexpr int kMonkeyToNapkins = 5;

const wchar_t* const kRetryText = L"Oops! Let's try again!";

// Sets where RetryStep sends the lesson after a failure in this step, as an index counted from 0
// in the order the steps are added. Without withText the retry text stays empty. A step that never
// comes through here keeps retry step 0, the lesson's beginning.
void Retry(TutorialStep* step, int retryStep, bool withText) {
  step->SetRetryStep(retryStep);
  if (withText) step->SetRetryText(kRetryText);
}

// Gives the step back so that calls can be nested around AddTalk. The step keeps the plain pointer
// and never deletes it, so the button has to outlive the lesson: DrawArrows reads its position.
TutorialStep* Target(TutorialStep* step, AlphaButton* button) {
  step->SetTarget(button);
  return step;
}

// Gives 0 when the board has no heroine, so callers need no null test of their own.
int HeldScoop(Board* board) { return board->GetGirl() ? board->GetGirl()->GetCarryCode() : 0; }

// A demo customer of the kind with the order; none while no table is free.
Customer* SendDemoCustomer(Board* board, int kind, const IceCream& order) {
  // A missing manager gives null just like a customer who could not be sent, so the Update methods
  // treat both alike and ask again on a later tick.
  CustomerManager* customers = board->GetCustomerManager();
  return customers ? customers->SpawnCustomerOfKind(kind, order) : nullptr;
}

}  // namespace

// ------------------------------------------------------- the first ice cream

FirstIceCreamTutorial::FirstIceCreamTutorial(Board* board) : Tutorial(board) {
  // The steps below are numbered 0 to 19, and OnEvent, Update and the retry calls use those
  // numbers: 2 waits for the demo customer, 4 asks for the cup, 6 for the scoop, 8 for the click
  // on the belt, and 19 is the last balloon. Adding or removing a step means adjusting them all.
  mId = kLessonFirstIceCream;
  mHoldsCustomers = true;
  AddTalk(TutorialStep::kBalloon, {L"Alright, this is our first day at work! So let's wait for our very first customer.\n"}, L"OK");
  AddStep(TutorialStep::kTimedWait)->SetArgument(200);
  AddStep(TutorialStep::kCustomerEvent);
  AddStep(TutorialStep::kTimedWait)->SetArgument(100);
  // Step 4. Every Retry call in this lesson names it, so after a failure the order is made again
  // from a new cup. The customer came in step 2 and isn't sent a second time.
  Retry(Target(AddTalk(TutorialStep::kButton, {L"He wants a cup with one vanilla ball.\n\nClick on the cup button and see what "
                                     L"happens!\n"}),
               board->mCupMachineButton.get()),
        4, false);
  AddStep(TutorialStep::kTimedWait)->SetArgument(100);
  Retry(Target(AddTalk(TutorialStep::kButton, {L"Now hurry to pick up an ice cream ball!\n"}), board->mIceCreamBoxButtons[0].get()),
        4, false);
  // No argument is set, so StartStep queues no walk and the step just waits for the report that
  // the heroine has finished her errand at the box.
  TutorialStep* step = AddStep(TutorialStep::kGirlEvent);
  step->SetEvent(kGirlToIceCreamBox);
  Retry(step, 4, false);
  // Step 8, also the place where OnEvent lands when the heroine already holds vanilla. This step
  // and the next carry the retry text, unlike the lesson's other steps.
  step = AddTalk(TutorialStep::kConveyor, {L"Click on the cup before it reaches the end of the conveyer!\n"});
  Retry(step, 4, true);
  step->SetBalloonHigh(true);
  step = AddStep(TutorialStep::kGirlEvent);
  step->SetEvent(kGirlToIceCream);
  Retry(step, 4, true);
  Retry(AddWalk(kGirlWalkByCounter, 401), 4, false);
  Retry(AddTalk(TutorialStep::kReadyOrder, {L"Now let's wait for Rudav to add the ice cream to the tray..."}), 4, false);
  Retry(Target(AddTalk(TutorialStep::kButton, {L"Click on the tray and Vurez will pick it up."}), board->mDishButton.get()), 4,
        false);
  step = AddStep(TutorialStep::kMonkeyEvent);
  step->SetEvent(kMonkeyToCounterDish);
  Retry(step, 4, false);
  Retry(AddWalk(kGirlWalkByCounter, 100), 4, false);
  Retry(AddTalk(TutorialStep::kTable, {L"Next, click on the customer's table to serve him the ice cream."}), 4, false);
  step = AddStep(TutorialStep::kMonkeyEvent);
  step->SetEvent(kMonkeyToTable);
  Retry(step, 4, false);
  Retry(AddTalk(TutorialStep::kBalloon, {L"Excellent! If it doesn't get any harder than this, this island is ours!"}, L"OK"), 4,
        false);
  AddWalk(kGirlWalkByCounter, 602);
  AddTalk(TutorialStep::kBalloon,
          {L"Do you see that cake shaped clock in the top right corner? When the time is up, no more customers will "
           L"enter."},
          L"Alright");
}

void FirstIceCreamTutorial::OnEvent(int step) {
  // mCurrent is 2 by now, so Update's own tests pass and the customer is asked for at once instead
  // of at the next tick.
  if (step == 2 && !mDemoSent) Update();
  // After a retry the heroine may still hold the scoop from the last attempt. Steps 6 and 7, the
  // box and the errand to it, are then passed over: StartStep looks mCurrent up after this hook
  // and starts step 8.
  if (step == 6 && HeldScoop(mBoard) == kItemVanilla) mCurrent = 8;
  // The arrow waits for the balloon about the clock. Set in the constructor, it would show from
  // the first step on.
  if (step == 19) {
    SetPointer(750, 34);
    mPointerSideways = true;
  }
}

void FirstIceCreamTutorial::Update() {
  // Without a free table the demo customer is asked for again each tick.
  if (mDemoSent || mRewound || mCurrent != 2) return;
  IceCream order = IceCream::CreateOfKind(kItemCup);
  order.AddScoop(kItemVanilla);
  Customer* customer = SendDemoCustomer(mBoard, 0, order);
  // Nothing is stored on a failed attempt, so mDemoSent stays false and the next tick tries again.
  if (!customer) return;
  mAwaitedCustomer = customer;
  // Kept for the table step much later; DrawArrows also places that step's arrow by it.
  mTargetTable = customer->GetTable();
  mDemoSent = true;
}

// ------------------------------------------------------------ the cherries

ToppingTutorial::ToppingTutorial(Board* board) : Tutorial(board) {
  // Counting from 0, step 2 is the first wait, 3 the customer, 5 the cup, 7 the scoop, 9 the first
  // click on the belt, 11 the cherries and 17 the last balloon. OnEvent, Update and the retry
  // calls rest on this order.
  mId = kLessonTopping;
  mHoldsCustomers = true;
  AddWalk(kGirlWalkByBench, 397);
  AddTalk(TutorialStep::kBalloon,
          {L"Look at this jar!\n\nIt's filled with cherries that we can add to our ice creams.",
           L"Let's wait for a customer that'd like an ice cream with a cherry on top..."},
          L"OK");
  AddStep(TutorialStep::kTimedWait)->SetArgument(100);
  AddStep(TutorialStep::kCustomerEvent);
  AddStep(TutorialStep::kTimedWait)->SetArgument(100);
  // Step 5, to which steps 8 to 14 return on a failure: scoop and cherry then have to be added to
  // a new cup.
  Target(AddTalk(TutorialStep::kButton, {L"Start with the cup as usual."}), board->mCupMachineButton.get());
  AddStep(TutorialStep::kTimedWait)->SetArgument(100);
  Target(AddTalk(TutorialStep::kButton, {L"Now pick up a ball of vanilla ice cream.\n"}), board->mIceCreamBoxButtons[0].get());
  TutorialStep* step = AddStep(TutorialStep::kGirlEvent);
  step->SetEvent(kGirlToIceCreamBox);
  Retry(step, 5, false);
  step = AddTalk(TutorialStep::kConveyor, {L"Click on the cone before it reaches the end of the conveyer.\n"});
  Retry(step, 5, true);
  step->SetBalloonHigh(true);
  step = AddStep(TutorialStep::kGirlEvent);
  step->SetEvent(kGirlToIceCream);
  Retry(step, 5, true);
  Retry(Target(AddTalk(TutorialStep::kButton, {L"Now hurry and pick up the jar with cherries!"}), board->mCherriesButton.get()), 5,
        true);
  step = AddStep(TutorialStep::kGirlEvent);
  step->SetEvent(kGirlToCherries);
  Retry(step, 5, true);
  // The click only finishes this step. The one after it waits until the heroine has been to the
  // ice cream, so the praise in step 15 doesn't come too early.
  step = AddTalk(TutorialStep::kConveyor, {L"Click on the ice cream to add a cherry.\n"});
  Retry(step, 5, true);
  step->SetBalloonHigh(true);
  step = AddStep(TutorialStep::kGirlEvent);
  step->SetEvent(kGirlToIceCream);
  Retry(step, 5, true);
  AddTalk(TutorialStep::kBalloon, {L"Great! I bet that customer will love this ice cream!"}, L"OK");
  AddWalk(kGirlWalkByCounter, 56);
  AddTalk(TutorialStep::kBalloon,
          {L"Don't forget to use this button if you want the conveyer to speed up for a while.",
           L"It's more likely that a customer makes a second order if he or she was served fast."},
          L"Alright");
}

void ToppingTutorial::OnEvent(int step) {
  // Step 2 is a plain wait of 100 ticks. Asking for the customer at its start gives him or her
  // that time to arrive before step 3 waits for the order.
  if (step == 2 && !mDemoSent) Update();
  // With vanilla in hand, steps 7 and 8 are passed over and the lesson goes on with the click on
  // the belt, step 9.
  if (step == 7 && HeldScoop(mBoard) == kItemVanilla) mCurrent = 9;
  if (step == 17) SetPointer(16, 453);
}

void ToppingTutorial::Update() {
  // Sent as the wait before it starts; without a free table it is asked
  // for again each tick until the lesson's customer step is passed.
  if (mDemoSent || mRewound || (mCurrent != 2 && mCurrent != 3)) return;
  IceCream order = IceCream::CreateOfKind(kItemCup);
  order.AddScoop(kItemVanilla);
  order.SetTopping(kItemFirstTopping);
  Customer* customer = SendDemoCustomer(mBoard, 5, order);
  if (!customer) return;
  // No target table is stored, because this lesson has no table step: it ends its demo once the
  // cherry is on.
  mAwaitedCustomer = customer;
  mDemoSent = true;
}

// ------------------------------------------------------- the speed button

FastButtonTutorial::FastButtonTutorial(Board* board) : Tutorial(board) {
  mId = kLessonFastButton;
  AddWalk(kGirlWalkByCounter, 56);
  AddTalk(TutorialStep::kBalloon,
          {L"Don't forget to use this button if you want the conveyer to speed up for a while.",
           L"It's more likely that a customer makes a second order if he or she was served fast."},
          L"Alright");
}

void FastButtonTutorial::OnEvent(int step) {
  // Step 1 is the balloon, so the arrow appears only when the walk is done.
  if (step == 1) SetPointer(16, 453);
}

IGSpeedButtonTutorial::IGSpeedButtonTutorial(Board* board) : Tutorial(board) {
  mId = kLessonSpeedButton;
  // FastButtonTutorial sets neither of these. Here the belt and the customers' waiting time stand
  // still while the player reads both pages.
  mHoldsFloor = true;
  mHoldsCustomers = true;
  AddWalk(kGirlWalkByCounter, 56);
  AddTalk(TutorialStep::kBalloon,
          {L"Customers that have to wait for too long for their orders will become upset and might even leave the ice "
           L"cream bar.",
           L"So when an ice cream is ready, you can press this button and the conveyer will temporarily speed up."},
          L"Alright");
}

void IGSpeedButtonTutorial::OnEvent(int step) {
  if (step == 1) SetPointer(16, 453);
}

// ------------------------------------------------------------- the machine

IceCreamMachineTutorial::IceCreamMachineTutorial(Board* board, AlphaButton* boxButton)
    : Tutorial(board), mBoxButton(boxButton) {
  mId = kLessonIceCreamMachine;
  mHoldsFloor = true;
  mHoldsCustomers = true;
  // The same button is the target twice: step 0 sends the heroine to start the refill, and step 5
  // fetches the full box after the kMachineReady step has ended.
  AlphaButton* machine = board->mMachineButton.get();
  Target(AddTalk(TutorialStep::kButton,
                 {L"Oops, we're out of ice cream!\n\nClick on the ice cream machine to refill the box."}),
         machine);
  // Two equal steps in a row: the first report of a finished machine errand ends this one, and the
  // next needs a further report of the same kind before the lesson moves on.
  AddStep(TutorialStep::kGirlEvent)->SetEvent(kGirlToIceCreamMachine);
  AddStep(TutorialStep::kGirlEvent)->SetEvent(kGirlToIceCreamMachine);
  // The event is a walk, but no x is given, so StartStep queues nothing. The step only listens for
  // the report that such a walk is finished.
  AddStep(TutorialStep::kGirlEvent)->SetEvent(kGirlWalkByCounter);
  AddTalk(TutorialStep::kMachineReady, {L"This time we'll just wait here until the machine is done.\n\nNext time you can do "
                              L"other things while waiting.\n"});
  Target(AddTalk(TutorialStep::kButton, {L"The machine is done!\n\nClick on the machine to pick up the filled box."}), machine);
  AddStep(TutorialStep::kGirlEvent)->SetEvent(kGirlToIceCreamMachine);
  Target(AddTalk(TutorialStep::kButton, {L"Finally, click on the bench to put the box back."}), boxButton);
  AddStep(TutorialStep::kGirlEvent)->SetEvent(kGirlToIceCreamBox);
  AddTalk(TutorialStep::kBalloon,
          {L"Now we're back in business!",
           L"If you want to refill a box before it's empty, you can pick it up by clicking on it with your right mouse "
           L"button."},
          L"Alright");
}

// -------------------------------------------------- the short presentations

FruitPresTutorial::FruitPresTutorial(Board* board, int code) : Tutorial(board) {
  mId = kLessonFruit;
  // This walk is step 0 whatever the code; the switch adds just the balloon after it. The PointAt
  // calls take effect while the lesson is being built, so the arrow already shows as she walks.
  // They copy the button's position, and the arrow would not follow a button that moved later.
  AddWalk(kGirlWalkByBench, 127);
  switch (code) {
    case kItemBanana:
      PointAt(board->mBananaButton.get());
      AddTalk(TutorialStep::kBalloon, {L"If Vurez seems slow and tired we can throw her a banana by clicking on it!"}, L"OK");
      break;
    case kItemApple:
      PointAt(board->mAppleButton.get(), 0, 4);
      AddTalk(TutorialStep::kBalloon, {L"If Vurez seems slow and tired we can throw her an apple by clicking on it!"}, L"OK");
      break;
    case kItemPear:
      PointAt(board->mPearButton.get());
      AddTalk(TutorialStep::kBalloon, {L"If Vurez seems slow and tired we can throw her a pear by clicking on it!"}, L"OK");
      break;
    // Any code without a case of its own ends up here, 0 included, so the lesson has its balloon
    // whatever is passed.
    default:
      PointAt(board->mSuperBananaButton.get());
      AddTalk(TutorialStep::kBalloon, {L"If Vurez seems slow and tired we can throw her a super banana by clicking on it!"},
              L"OK");
      break;
  }
}

DecorationPresTutorial::DecorationPresTutorial(Board* board, int code) : Tutorial(board) {
  mId = kLessonDecoration;
  AddWalk(kGirlWalkByBench, 500);
  // The code picks both the button and the words. A code that matches nothing presents the
  // sparkler, where otherwise the lesson would end right after the walk.
  switch (code) {
    case kItemUmbrella:
      PointAt(board->mUmbrellaButton.get());
      AddTalk(TutorialStep::kBalloon,
              {L"If we add an umbrella to an ice cream before Rudav picks it up, the customer will most likely pay us "
               L"a little extra money!"},
              L"OK");
      break;
    case kItemCocktailStick:
      PointAt(board->mCocktailStickButton.get());
      AddTalk(TutorialStep::kBalloon,
              {L"If we add a cocktail stick to an ice cream before Rudav picks it up, the customer will most likely "
               L"pay us a little extra money!"},
              L"OK");
      break;
    case kItemStraw:
      PointAt(board->mStrawButton.get());
      AddTalk(TutorialStep::kBalloon,
              {L"If we add a straw to an ice cream before Rudav picks it up, the customer will most likely pay us a "
               L"little extra money!"},
              L"OK");
      break;
    default:
      PointAt(board->mSparklerButton.get());
      AddTalk(TutorialStep::kBalloon,
              {L"If we add a sparkler to an ice cream before Rudav picks it up, the customer will most likely pay us "
               L"a little extra money!"},
              L"OK");
      break;
  }
}

ChocolateSaucePresTutorial::ChocolateSaucePresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonChocolateSauce;
  PointAt(board->mChocolateSauceButton.get());
  AddWalk(kGirlWalkByBench, 428);
  AddTalk(TutorialStep::kBalloon,
          {L"Look, chocolate sauce!\nWe can add chocolate sauce to an ice cream the same way that we add sprinkles."},
          L"OK");
}

SprinklesPresTutorial::SprinklesPresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonSprinkles;
  PointAt(board->mSprinklesButton.get());
  AddWalk(kGirlWalkByBench, 404);
  AddTalk(TutorialStep::kBalloon,
          {L"Look, a jar with sprinkles!\nWe can add sprinkles to an ice cream the same way that we add cherries."},
          L"OK");
}

CookiesPresTutorial::CookiesPresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonCookies;
  PointAt(board->mCookiesButton.get());
  AddTalk(TutorialStep::kBalloon,
          {L"If a customer's mood seems low, we can let Vurez bring him or her a cookie.",
           L"Click on the plate with cookies and then on the customer's table, and Vurez will take care of it!"},
          L"OK");
}

LemonadePresTutorial::LemonadePresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonLemonade;
  // The bottle of the first place that holds lemonade.
  int place = 0;
  while (place < 2 && board->mLemonades[place] <= 0) ++place;
  // The loop stops at place 2 without testing it, so that is done here. Stocks of 0, 0, 3 give
  // place 2; stocks of 0, 0, 0 stop there too and fall back to place 0.
  if (board->mLemonades[place] <= 0) place = 0;
  PointAt(board->mLemonadeButtons[place].get());
  AddTalk(TutorialStep::kBalloon,
          {L"If a customer's mood seems low, we can let Vurez bring him or her a glass of lemonade.",
           L"Click on the bottle and then on the customer's table, and Vurez will take care of it!"},
          L"OK");
}

JugglingPresTutorial::JugglingPresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonJuggling;
  PointAt(board->mJugglingButton.get());
  AddTalk(TutorialStep::kBalloon,
          {L"Vurez can now cheer up the whole place by doing some juggling!",
           L"Click on the balls and Vurez will take care of it."},
          L"OK");
}

BarrelOrganPresTutorial::BarrelOrganPresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonBarrelOrgan;
  PointAt(board->mOrganButton.get(), 6);
  AddTalk(TutorialStep::kBalloon,
          {L"Some barrel organ music will cheer everybody up!",
           L"Click on the barrel organ and Vurez will play us a tune."},
          L"OK");
}

SunshadePresTutorial::SunshadePresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonSunshade;
  AddTalk(TutorialStep::kBalloon,
          {L"Our sunshade will prevent customers' ice creams from melting, and that'll sure save us some napkins."},
          L"Great");
}

ConePresTutorial::ConePresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonCone;
  // The arrow is no step, so it shows from the lesson's start and through the walk, although the
  // balloon that explains it comes only afterwards.
  PointAt(board->mConeMachineButton.get());
  AddWalk(kGirlWalkByCounter, 202);
  AddTalk(TutorialStep::kBalloon,
          {L"Our ice cream container machine has been upgraded!\n\nNow we can sell ice cream in cones as well.",
           L"A cone can have two ice cream balls, but it doesn't matter which order we add them."},
          L"OK");
}

PlatePresTutorial::PlatePresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonPlate;
  PointAt(board->mPlateMachineButton.get());
  AddWalk(kGirlWalkByCounter, 202);
  AddTalk(TutorialStep::kBalloon,
          {L"Our ice cream container machine has been upgraded!\n\nNow we can sell ice cream on plates as well.",
           L"A plate can have three ice cream balls, but it doesn't matter which order we add them."},
          L"OK");
}

// --------------------------------------------------------- trash and napkin

namespace {

// The heroine stands a small balloon's width from the table, on the side
// facing the middle of the floor; 0 when she is on that side already.
int TableWalkX(Board* board, Table* table) {
  // A missing table or heroine counts as x 0 and a missing picture as width 0, so the comparisons
  // below need no null tests.
  const int centre = table ? table->GetX() + table->GetWidth() / 2 : 0;
  const int width = IMAGE_BALLOON_SMALL ? IMAGE_BALLOON_SMALL->GetWidth() : 0;
  const int heroineX = board->GetGirl() ? static_cast<int>(board->GetGirl()->GetX()) : 0;
  // A table at 100 that is 80 wide has its centre at 140; with a balloon 200 wide the goal is 340.
  // A heroine at 250 is sent there, while one at 500 stays and 0 is returned. Tables from 400 on
  // mirror this: a centre of 600 gives 400, and only a heroine to the right of that has to move.
  if (centre < 400 && heroineX < centre + width) return centre + width;
  if (centre >= 400 && heroineX > centre - width) return centre - width;
  return 0;
}

}  // namespace

TrashTutorial::TrashTutorial(Board* board, Table* table) : Tutorial(board) {
  mId = kLessonTrash;
  mHoldsFloor = true;
  mHoldsCustomers = true;
  mTargetTable = table;
  // Worked out from where the heroine stands while the lesson is being built. If she moves before
  // it starts, the walk still goes to this x.
  const int x = TableWalkX(board, table);
  // Leaving the walk out moves the later steps down by one. Nothing depends on their numbers,
  // since this lesson has no OnEvent and names no retry step.
  if (x != 0) AddWalk(kGirlWalkByCounter, x);
  AddTalk(TutorialStep::kTable, {L"No customer wants to sit at that table because of the trash. Click on the table and Vurez "
                       L"will pick up the trash."});
  // The click on the table ended the step before. This one waits until the monkey has finished her
  // task there, so the garbage station is mentioned only after that.
  AddStep(TutorialStep::kMonkeyEvent)->SetEvent(kMonkeyToTable);
  AddTalk(TutorialStep::kBalloon,
          {L"Next you can click on the garbage station for Vurez to throw away the trash. If you don't, she'll run "
           L"there herself later."},
          L"OK");
}

NapkinTutorial::NapkinTutorial(Board* board, Table* table) : Tutorial(board) {
  mId = kLessonNapkin;
  mHoldsFloor = true;
  mHoldsCustomers = true;
  mTargetTable = table;
  const int x = TableWalkX(board, table);
  if (x != 0) AddWalk(kGirlWalkByCounter, x);
  Target(AddTalk(TutorialStep::kButton, {L"That customer needs a napkin!\n\nClick on the napkins and Vurez will pick one up."}),
         board->mNapkinsButton.get());
  AddStep(TutorialStep::kMonkeyEvent)->SetEvent(kMonkeyToNapkins);
  // The last step: the click on the table ends the lesson, and the delivery itself isn't waited
  // for.
  AddTalk(TutorialStep::kTable, {L"Now click on the table and Vurez will deliver the napkin to the customer."});
}

// ------------------------------------------------------------ on the belt

GoldenIceCreamTutorial::GoldenIceCreamTutorial(Board* board) : Tutorial(board) {
  mId = kLessonGoldenIceCream;
  // Holding the floor keeps the golden item in place on the belt while the balloon is read. No
  // pointer is set, because DrawArrows knows this lesson by its id and looks the item up itself.
  mHoldsFloor = true;
  mHoldsCustomers = true;
  AddTalk(TutorialStep::kBalloon,
          {L"There's a golden ice cream on the conveyer! My uncle told me that if we collect five of them he'll reward "
           L"us somehow.",
           L"So we better pick it up. Click on it before Rudav catches it!\n"},
          L"OK");
}

BonusTutorial::BonusTutorial(Board* board, int x, int y) : Tutorial(board) {
  mId = kLessonBonus;
  mHoldsFloor = true;
  // A constant spot can mark an item on the belt only because the belt stands still as long as the
  // lesson runs. The customers' waiting time goes on here, unlike in the golden lesson.
  SetPointer(x, y);
  AddTalk(TutorialStep::kBalloon,
          {L"There's a nice looking object on the conveyer!\nClick on it before Rudav catches it and see what "
           L"happens!\n"},
          L"OK");
}

// ------------------------------------------------------- special products

SpecialCupTutorial::SpecialCupTutorial(Board* board) : Tutorial(board) {
  mId = kLessonSpecialCup;
  // A plain screen position instead of a PointAt call, so the arrow depends on no button but has
  // to be changed by hand if the freezer box is drawn elsewhere. The next three lessons place
  // their arrows in the same way.
  SetPointer(127, 476);
  AddWalk(kGirlWalkByCounter, 172);
  AddTalk(TutorialStep::kBalloon,
          {L"Look! We can now serve exclusive ice cream in cups.",
           L"If a customer wants one, all you need to do is to click on this freezer box."},
          L"OK");
}

BananaSplitTutorial::BananaSplitTutorial(Board* board) : Tutorial(board) {
  mId = kLessonBananaSplit;
  SetPointer(131, 502);
  AddWalk(kGirlWalkByCounter, 172);
  AddTalk(TutorialStep::kBalloon, {L"Look! We can now serve banana splits."}, L"OK");
}

SpecialPlateTutorial::SpecialPlateTutorial(Board* board) : Tutorial(board) {
  mId = kLessonSpecialPlate;
  SetPointer(164, 466);
  AddWalk(kGirlWalkByCounter, 220);
  AddTalk(TutorialStep::kBalloon, {L"Look! We can now serve exclusive ice cream on plates."}, L"OK");
}

CakeTutorial::CakeTutorial(Board* board) : Tutorial(board) {
  mId = kLessonCake;
  SetPointer(167, 492);
  AddWalk(kGirlWalkByCounter, 220);
  AddTalk(TutorialStep::kBalloon, {L"Look! We can now serve ice cream g\u00e2teau."}, L"OK");
}

ReputationStarTutorial::ReputationStarTutorial(Board* board) : Tutorial(board) {
  mId = kLessonReputationStar;
  mHoldsFloor = true;
  mHoldsCustomers = true;
  // The arrow shows through the walk and the 100 ticks after it, before the balloon says what it
  // is about.
  SetPointer(378, 475);
  AddWalk(kGirlWalkByCounter, 321);
  AddStep(TutorialStep::kTimedWait)->SetArgument(100);
  AddTalk(TutorialStep::kBalloon,
          {L"Our ice cream bar was awarded with a golden star! That means our business is doing great!"}, L"OK");
}

HappyHourTutorial::HappyHourTutorial(Board* board) : Tutorial(board) {
  mId = kLessonHappyHour;
  AddStep(TutorialStep::kTimedWait)->SetArgument(50);
  TutorialStep* step = AddTalk(TutorialStep::kBalloon,
                               {L"During Happy Hour the customers will line up in front of the counter. And they will "
                                L"want their ice creams REALLY fast!"},
                               L"OK", InfoBalloon::kNormal);
  step->GetBalloon()->SetDelay(50);
  AddWalk(kGirlWalkByCounter, 56);
  AddTalk(TutorialStep::kBalloon,
          {L"I suggest that we use the speed button a lot, because if more than three customers leave this place, "
           L"the game is over!"},
          L"Alright", InfoBalloon::kNormal);
}

void HappyHourTutorial::OnEvent(int step) {
  // The steps are wait, balloon, walk, balloon, so 3 is the one that speaks of the speed button.
  // Its arrow uses the same spot as the other speed button lessons.
  if (step == 3) SetPointer(16, 453);
}

// ------------------------------------------------------------ the flavours
//
// A new flavour fills the next box: strawberry box 1, chocolate box 2,
// pear box 3, blueberry box 4, pineapple box 5. Each lesson walks the
// heroine to its box and points at it.

StrawberryPresTutorial::StrawberryPresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonStrawberry;
  // The boxes lie in two rows: the arrow's y is 551 for boxes 1 and 2 and 589 for boxes 3 to 5.
  // The heroine's x need not equal the arrow's: here she walks to 289 while it points at 292.
  SetPointer(292, 551);
  AddWalk(kGirlWalkByCounter, 289);
  AddTalk(TutorialStep::kBalloon, {L"We can now serve delicious strawberry ice cream."}, L"Great");
}

ChocolatePresTutorial::ChocolatePresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonChocolate;
  SetPointer(350, 551);
  AddWalk(kGirlWalkByCounter, 350);
  AddTalk(TutorialStep::kBalloon, {L"We can now serve our customers chocolate ice cream."}, L"Great");
}

PearPresTutorial::PearPresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonPear;
  SetPointer(232, 589);
  AddWalk(kGirlWalkByCounter, 232);
  AddTalk(TutorialStep::kBalloon, {L"We can now serve pear flavor ice cream."}, L"Great");
}

BlueberryPresTutorial::BlueberryPresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonBlueberry;
  SetPointer(292, 589);
  AddWalk(kGirlWalkByCounter, 289);
  AddTalk(TutorialStep::kBalloon, {L"We can now serve tasty blueberry ice cream."}, L"Great");
}

PineapplePresTutorial::PineapplePresTutorial(Board* board) : Tutorial(board) {
  mId = kLessonPineapple;
  SetPointer(350, 589);
  AddWalk(kGirlWalkByCounter, 350);
  AddTalk(TutorialStep::kBalloon, {L"We can now serve pineapple ice cream."}, L"Great");
}

Tutorial* NewFlavourTutorial(Board* board, int flavourCount) {
  // The count is one more than the number of the box: a count of 4 gives the pear lesson, for box
  // 3. The new lesson is the caller's to delete.
  switch (flavourCount) {
    case 2: return new StrawberryPresTutorial(board);
    case 3: return new ChocolatePresTutorial(board);
    case 4: return new PearPresTutorial(board);
    case 5: return new BlueberryPresTutorial(board);
    case 6: return new PineapplePresTutorial(board);
    default: return nullptr;
  }
}

ServeFastTutorial::ServeFastTutorial(Board* board) : Tutorial(board) {
  mId = kLessonServeFast;
  AddTalk(TutorialStep::kBalloon,
          {L"We didn't quite reach the goal last time. But let's give it another shot!",
           L"In order to reach today's goal, we must serve our customers as fast as possible."},
          L"OK");
}

Tutorial* MakeTutorial(Board* board, int id, int code, Table* table) {
  // Each call makes a new lesson that the caller has to delete, or gives null, which the caller
  // has to test for. The constructors read the board as it is now: button positions, the heroine's
  // place, the lemonade left. The code reaches only the fruit and decoration lessons and the table
  // only the trash and napkin ones; for other ids both are ignored.
  switch (id) {
    case kLessonFirstIceCream: return new FirstIceCreamTutorial(board);
    case kLessonTopping: return new ToppingTutorial(board);
    case kLessonFastButton: return new FastButtonTutorial(board);
    case kLessonFruit: return new FruitPresTutorial(board, code);
    case kLessonDecoration: return new DecorationPresTutorial(board, code);
    case kLessonChocolateSauce: return new ChocolateSaucePresTutorial(board);
    case kLessonSprinkles: return new SprinklesPresTutorial(board);
    case kLessonCookies: return new CookiesPresTutorial(board);
    case kLessonLemonade: return new LemonadePresTutorial(board);
    case kLessonJuggling: return new JugglingPresTutorial(board);
    case kLessonBarrelOrgan: return new BarrelOrganPresTutorial(board);
    case kLessonSunshade: return new SunshadePresTutorial(board);
    case kLessonCone: return new ConePresTutorial(board);
    case kLessonPlate: return new PlatePresTutorial(board);
    // Both table lessons contain a kTable step, which without a table would have nothing to click
    // and no place for its arrow.
    case kLessonTrash: return table ? new TrashTutorial(board, table) : nullptr;
    case kLessonNapkin: return table ? new NapkinTutorial(board, table) : nullptr;
    case kLessonGoldenIceCream: return new GoldenIceCreamTutorial(board);
    case kLessonSpecialCup: return new SpecialCupTutorial(board);
    case kLessonBananaSplit: return new BananaSplitTutorial(board);
    case kLessonSpecialPlate: return new SpecialPlateTutorial(board);
    case kLessonCake: return new CakeTutorial(board);
    case kLessonReputationStar: return new ReputationStarTutorial(board);
    case kLessonHappyHour: return new HappyHourTutorial(board);
    case kLessonStrawberry: return new StrawberryPresTutorial(board);
    case kLessonChocolate: return new ChocolatePresTutorial(board);
    case kLessonPear: return new PearPresTutorial(board);
    case kLessonBlueberry: return new BlueberryPresTutorial(board);
    case kLessonPineapple: return new PineapplePresTutorial(board);
    case kLessonServeFast: return new ServeFastTutorial(board);
    case kLessonSpeedButton: return new IGSpeedButtonTutorial(board);
    default: return nullptr;
  }
}

}  // namespace Plix
