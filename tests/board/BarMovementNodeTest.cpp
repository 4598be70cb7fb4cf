// The walk network: finding nodes in the board's table, the route search
// and its ties, and the decoration nodes.
#include "game/board/BarMovementNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/board/WalkPath.h"
#include "tests/board/ItemTestSupport.h"

namespace Plix::bar_movement_node_test {
namespace {

using Point = std::pair<float, float>;

// A board's node table.
struct Network {
  // Puts the node into the first empty slot, so the table has no gaps and its order is the order
  // of the calls. The network owns the node; the table and the links hold bare pointers.
  BarMovementNode* Add(float x, float y, int32_t kind = 0) {
    auto* node = new BarMovementNode();
    node->SetPosition(x, y);
    node->SetKind(kind);
    owned.emplace_back(node);
    for (BarMovementNode*& slot : table) {
      if (!slot) {
        slot = node;
        break;
      }
    }
    return node;
  }
  // Turns a path into the points it passes. An empty result means no path was built, and a single
  // point means a path without segments. Otherwise it is the first segment's start followed by the
  // end of each segment.
  std::vector<Point> Route(BarMovementNode* from, BarMovementNode* to) {
    std::unique_ptr<WalkPath> path(BuildWalkPath(table, from, to));
    std::vector<Point> points;
    if (!path) return points;
    if (path->GetSegmentCount() == 0) {
      points.emplace_back(path->GetX(), path->GetY());
      return points;
    }
    points.emplace_back(path->GetSegment(0)->GetStartX(), path->GetSegment(0)->GetStartY());
    for (int i = 0; i < path->GetSegmentCount(); ++i)
      points.emplace_back(path->GetSegment(i)->GetEndX(), path->GetSegment(i)->GetEndY());
    return points;
  }

  // Must start out as all nulls, since both Add and the find functions take the first null as the
  // end of the table.
  BarMovementNode* table[kMaxWalkNodes] = {};
  std::vector<std::unique_ptr<BarMovementNode>> owned;
};

TEST(WalkNetwork, NoRouteToItselfOrWithoutANode) {
  Network n;
  BarMovementNode* a = n.Add(0, 0);
  BarMovementNode* b = n.Add(10, 0);
  a->AddLink(b);
  // Start and goal being the same node gives no path at all, unlike two nodes that merely share a
  // position, which the test on shared positions covers.
  EXPECT_EQ(BuildWalkPath(n.table, a, a), nullptr);
  EXPECT_EQ(BuildWalkPath(n.table, nullptr, b), nullptr);
  EXPECT_EQ(BuildWalkPath(n.table, a, nullptr), nullptr);
}

TEST(WalkNetwork, LinksLeadOneWayOnly) {
  Network n;
  BarMovementNode* a = n.Add(0, 0);
  BarMovementNode* b = n.Add(10, 0);
  BarMovementNode* lonely = n.Add(50, 50);  // nothing leads here
  b->AddLink(a);
  a->AddLink(a);  // a link to itself leads nowhere new
  // Only b links to a, so the search from a has nothing to follow but its link to itself.
  EXPECT_TRUE(n.Route(a, b).empty());
  EXPECT_TRUE(n.Route(b, lonely).empty());
  EXPECT_EQ(n.Route(b, a), (std::vector<Point>{{10, 0}, {0, 0}}));
}

TEST(WalkNetwork, EqualRoutesGoThroughTheEarlierLink) {
  // Both routes are 20 long, and the nodes enter the table in the same order each time. Only the
  // order of the links changes, so it alone must decide the tie.
  for (bool acrossFirst : {true, false}) {
    Network n;
    BarMovementNode* s = n.Add(0, 0);
    BarMovementNode* across = n.Add(10, 0);
    BarMovementNode* down = n.Add(0, 10);
    BarMovementNode* t = n.Add(10, 10);
    s->AddLink(acrossFirst ? across : down);
    s->AddLink(acrossFirst ? down : across);
    across->AddLink(t);
    down->AddLink(t);
    const std::vector<Point> viaAcross{{0, 0}, {10, 0}, {10, 10}};
    const std::vector<Point> viaDown{{0, 0}, {0, 10}, {10, 10}};
    EXPECT_EQ(n.Route(s, t), acrossFirst ? viaAcross : viaDown);
  }
}

TEST(WalkNetwork, AShorterRouteFoundLaterWins) {
  Network n;
  BarMovementNode* s = n.Add(0, 0);
  BarMovementNode* far = n.Add(0, 50);
  BarMovementNode* mid = n.Add(40, 50);
  BarMovementNode* near = n.Add(5, 0);
  BarMovementNode* t = n.Add(10, 0);
  // The link to the long way comes first: 50 + 40 + about 58 makes some 148, against 5 + 5 = 10
  // through near. Taking the first route found would fail here.
  s->AddLink(far);
  far->AddLink(mid);
  mid->AddLink(t);
  s->AddLink(near);
  near->AddLink(t);
  // Going round from s to far and back adds 100, so the search must drop it as longer than what s
  // already has.
  far->AddLink(s);  // a cycle of positive length
  EXPECT_EQ(n.Route(s, t), (std::vector<Point>{{0, 0}, {5, 0}, {10, 0}}));
  std::unique_ptr<WalkPath> path(BuildWalkPath(n.table, s, t));
  ASSERT_TRUE(path);
  EXPECT_FLOAT_EQ(path->GetTotalLength(), 10);
}

TEST(WalkNetwork, EverySearchStartsFromFreshDistances) {
  Network n;
  BarMovementNode* from = n.Add(0, -100);
  BarMovementNode* s = n.Add(0, 0);
  BarMovementNode* a = n.Add(10, 0);
  BarMovementNode* t = n.Add(10, 10);
  from->AddLink(s);
  s->AddLink(a);
  a->AddLink(t);
  // The nodes form a single chain, so the count of three points is enough to identify this route.
  // It also leaves its distances behind for the next search.
  EXPECT_EQ(n.Route(s, t).size(), 3u);
  // The first search left s at distance 0; this one reaches it at 100.
  EXPECT_EQ(n.Route(from, t), (std::vector<Point>{{0, -100}, {0, 0}, {10, 0}, {10, 10}}));
}

TEST(WalkNetwork, LinkedNodesAtOnePositionEndTheSearch) {
  Network n;
  BarMovementNode* a = n.Add(5, 5);
  BarMovementNode* b = n.Add(5, 5);
  BarMovementNode* t = n.Add(20, 5);
  BarMovementNode* unreachable = n.Add(90, 90);
  // The two links form a cycle of length 0. A search that took an equal distance for an
  // improvement would go round it for ever.
  a->AddLink(b);
  b->AddLink(a);
  // With no route to the goal the search has to exhaust every link, the cycle included, before it
  // can give up.
  EXPECT_TRUE(n.Route(a, unreachable).empty());
  b->AddLink(t);
  // The shared position appears once in the path.
  EXPECT_EQ(n.Route(a, t), (std::vector<Point>{{5, 5}, {20, 5}}));
  // A path does exist here, but it has no segments, so Route falls back on the path's own
  // position.
  EXPECT_EQ(n.Route(a, b), (std::vector<Point>{{5, 5}}));
}

TEST(WalkNetwork, FindInTheTableUpToTheFirstEmptySlot) {
  Network n;
  // The two ints only lend their addresses: nodes are matched by the object pointer, and what it
  // points to does not matter.
  int table = 0;
  int station = 0;
  BarMovementNode* first = n.Add(0, 0, 3);
  BarMovementNode* second = n.Add(1, 0, 4);
  BarMovementNode* third = n.Add(2, 0, 4);
  second->SetObject(&table);
  // Second and third share kind 4, and the one earlier in the table is returned.
  EXPECT_EQ(FindWalkNodeByKind(n.table, 4), second);
  EXPECT_EQ(FindWalkNodeByKind(n.table, 3), first);
  EXPECT_EQ(FindWalkNodeByKind(n.table, 9), nullptr);
  EXPECT_EQ(FindWalkNodeForObject(n.table, &table), second);
  EXPECT_EQ(FindWalkNodeForObject(n.table, &station), nullptr);
  // A node after a gap is not found.
  BarMovementNode late;
  late.SetKind(9);
  late.SetObject(&station);
  // Slots 0 to 2 are filled, so 3 and 4 stay empty in front of this node and end the scan before
  // it.
  n.table[5] = &late;
  EXPECT_EQ(FindWalkNodeByKind(n.table, 9), nullptr);
  EXPECT_EQ(FindWalkNodeForObject(n.table, &station), nullptr);
  // Any node closes the gap, even one already in the table, so third is simply used twice more.
  n.table[3] = third;
  n.table[4] = third;
  EXPECT_EQ(FindWalkNodeByKind(n.table, 9), &late);
  // late is a local declared after n and is destroyed first, so its pointer is taken out of the
  // table.
  n.table[5] = nullptr;
}

TEST(WalkNetwork, DecorationNodesStandAndDrawByTheirImage) {
  auto image = Testing::GridImage(30, 40);
  BarMovementNode node;
  node.SetPosition(100.7f, 200.9f);
  node.SetObject(image.get());
  // Until the node has the decoration kind, its object is not treated as an image: the base stays
  // 0 and Draw paints nothing.
  EXPECT_EQ(node.GetBaseY(), 0);
  Testing::BlitLog log;
  Graphics g(&log);
  node.Draw(g);
  EXPECT_TRUE(log.mCalls.empty());

  node.SetKind(BarMovementNode::kDecorationKind);
  // The base is the image's lower edge: 200.9 + 40 = 240.9, cut to 240.
  EXPECT_EQ(node.GetBaseY(), 240);
  node.Draw(g);
  // The log is shared by both Draw calls and was empty after the first, so this one entry comes
  // from the second.
  ASSERT_EQ(log.mCalls.size(), 1u);
  EXPECT_EQ(log.mCalls[0].image, image.get());
  // The position is cut to whole pixels, not rounded: 100.7 becomes 100 and 200.9 becomes 200.
  EXPECT_EQ(log.mCalls[0].x, 100);
  EXPECT_EQ(log.mCalls[0].y, 200);
}

}  // namespace
}  // namespace Plix::bar_movement_node_test
