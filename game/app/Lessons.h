#pragma once
// The lessons on the shop floor, by id (the lessons themselves are in
// game/board/Tutorial.h). A lesson's id is also the players' file flag that
// marks it seen, and players' files and demos keep those flags: a value
// never changes, and a new lesson takes a flag nothing else uses.

namespace Plix {

enum Lesson : int {
  kLessonFirstIceCream = 0,
  kLessonTopping = 1,
  kLessonFastButton = 2,
  kLessonIceCreamMachine = 3,
  // 4: no lesson.
  kLessonFruit = 5,
  kLessonDecoration = 6,
  kLessonChocolateSauce = 7,
  kLessonSprinkles = 8,
  kLessonCookies = 9,
  kLessonLemonade = 10,
  kLessonJuggling = 11,
  kLessonBarrelOrgan = 12,
  kLessonSunshade = 13,
  kLessonCone = 14,
  kLessonPlate = 15,
  kLessonTrash = 16,
  kLessonNapkin = 17,
  kLessonGoldenIceCream = 18,
  kLessonBonus = 19,
  kLessonSpecialCup = 20,
  kLessonBananaSplit = 21,
  kLessonSpecialPlate = 22,
  kLessonCake = 23,
  kLessonReputationStar = 24,
  kLessonHappyHour = 25,
  kLessonStrawberry = 26,
  kLessonChocolate = 27,
  kLessonPear = 28,
  kLessonBlueberry = 29,
  kLessonPineapple = 30,
  kLessonServeFast = 31,
  kLessonSpeedButton = 32,
  kLessonLast = kLessonSpeedButton,
};

}  // namespace Plix
