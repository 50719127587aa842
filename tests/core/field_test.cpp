/*
 * Exercises typed fields on their own, then the routes that carry values between the fields of
 * nodes. A field's owner may run an update when the value is set, so many tests count updates to
 * tell hooked writes from plain ones. Route tests distinguish records, which send events, from IS
 * links, which also flag the body field. The last group destroys sources and targets in different
 * orders, because each record holds raw pointers that must vanish with either end.
 */
#include "core/field.h"

#include <gtest/gtest.h>

#include <new>

#include "test_nodes.h"

TEST(FieldTest, TypeCodesOfEveryFieldClass) {
  EXPECT_EQ((FD<bool, Single>().typeCode()), SFBool);
  EXPECT_EQ((FD<Color3f, Single>().typeCode()), SFColor);
  EXPECT_EQ((FD<Image, Single>().typeCode()), SFImage);
  EXPECT_EQ((FD<Ptr<Node>, Single>().typeCode()), SFNode);
  EXPECT_EQ((FD<double, Single>().typeCode()), SFTime);
  EXPECT_EQ((FD<Vec3<float>, Single>().typeCode()), SFVec3f);
  EXPECT_EQ((FD<bool, Multiple>().typeCode()), MFBool);
  EXPECT_EQ((FD<String, Multiple>().typeCode()), MFString);
  EXPECT_EQ((FD<Vec3<float>, Multiple>().typeCode()), MFVec3f);
  // A field class nested in a node still reports the code of its base type.
  EXPECT_EQ(TestNode().watched.typeCode(), SFRotation);
}

TEST(FieldTest, NewFieldsHoldTheirValueAndNoRoutes) {
  FD<Color3f, Single> color;
  EXPECT_EQ(color.value, (Color3f{1, 1, 1}));
  FD<int, Single> number(5);
  EXPECT_EQ(number.value, 5);
  EXPECT_EQ(number.routes()->count, 0);
  EXPECT_EQ(number.routes()->capacity, 0u);
  EXPECT_FALSE(number.isLinked());

  M_<float> initial{1, 2, 3};
  FD<float, Multiple> list(initial);
  EXPECT_EQ(list.value.count, 3);
  // Building a field from an array reserves twice the count, 6, instead of taking over the
  // source's capacity.
  EXPECT_EQ(list.value.capacity, 6u);
}

TEST(FieldTest, ListElementAccessThrowsTheField) {
  FD<int, Multiple> list(M_<int>{4, 5});
  EXPECT_EQ(list.at(1), 5);
  try {
    list.at(2);
    FAIL();
  } catch (FD<int, Multiple>* thrown) {
    // The field's own address is thrown, not that of the array inside it, and it can also be
    // caught as a plain Field pointer.
    EXPECT_EQ(thrown, &list);
  }
  EXPECT_THROW(list.at(-1), Field*);
}

TEST(FieldTest, SingleFieldsRefuseListOperationsByThrowingThemselves) {
  FD<float, Single> number;
  try {
    number.length();
    FAIL();
  } catch (FD<float, Single>* thrown) {
    EXPECT_EQ(thrown, &number);
  }
  // List operations exist on the common base, so calling one on a single-valued field compiles and
  // fails only at run time.
  EXPECT_THROW(number.setLength(2), Field*);
  EXPECT_THROW(number.duplicateLast(), Field*);
  EXPECT_THROW(number.skipValue(String("[1]"), 0), Field*);
  EXPECT_THROW(number.parseAppend(String("1")), Field*);
}

TEST(FieldTest, StringFieldsShareTheText) {
  String text("hand");
  FD<String, Single> name(text);
  // The local string and the field share one text, which makes 2; each further field or list
  // element adds one.
  EXPECT_EQ(text.shareCount(), 2u);
  FD<String, Single> other;
  other.copyFrom(&name);
  EXPECT_EQ(text.shareCount(), 3u);
  FD<String, Multiple> list;
  list.append(text);
  EXPECT_EQ(text.shareCount(), 4u);
}

TEST(FieldTest, NodeFieldCountsItsNode) {
  bool destroyed = false;
  {
    FD<Ptr<Node>, Single> holder(new LeafNode(&destroyed));
    EXPECT_EQ(holder.value->refCount, 1);
    FD<Ptr<Node>, Single> sharer;
    sharer.assign(holder);
    EXPECT_EQ(holder.value->refCount, 2);
    // Setting null gives up this field's share only; the node lives until holder goes at the end
    // of the block.
    sharer.set(nullptr);
    EXPECT_EQ(holder.value->refCount, 1);
  }
  EXPECT_TRUE(destroyed);
}

TEST(FieldTest, NodeFieldCopyFromEmptiesOrRefuses) {
  bool destroyed = false;
  FD<Ptr<Node>, Single> holder(new LeafNode(&destroyed));
  FD<Ptr<Node>, Single> other(new LeafNode);
  try {
    // Copying a non-null node field is refused and leaves the held node alone. Only a null source
    // is accepted, and it empties the field, which here deletes the node.
    holder.copyFrom(&other);
    FAIL();
  } catch (FD<Ptr<Node>, Single>* thrown) {
    EXPECT_EQ(thrown, &holder);
  }
  EXPECT_FALSE(destroyed);
  holder.copyFrom(nullptr);
  EXPECT_EQ(holder.value.get(), nullptr);
  EXPECT_TRUE(destroyed);
}

TEST(FieldTest, DestroyingANodeReleasesTheNodeItsFieldHolds) {
  bool destroyed = false;
  {
    Ptr<Node> owner = new TestNode;
    static_cast<TestNode*>(owner.get())->child.set(new LeafNode(&destroyed));
  }
  EXPECT_TRUE(destroyed);
}

TEST(FieldTest, ImageFieldsIgnoreSetAndCopy) {
  FD<Image, Single> image;
  FD<Image, Single> other;
  image.set(Image{});
  image.copyFrom(&other);
  image.assign(other);
  EXPECT_EQ(image.typeCode(), SFImage);
}

TEST(FieldTest, AssignRunsTheSingleHookButNotTheListHook) {
  TestNode a, b;
  a.width.value = 3;
  a.points.value.append({1, 2, 3});
  b.width.assign(a.width);
  EXPECT_EQ(b.width.value, 3);
  EXPECT_EQ(b.updates, 1);
  // The list value is copied, but its owner is not told, so the count stays at 1.
  b.points.assign(a.points);
  EXPECT_EQ(b.points.value, a.points.value);
  EXPECT_EQ(b.updates, 1);
}

TEST(FieldTest, AssignRefusesAFieldOfAnotherType) {
  FD<float, Single> number(2);
  FD<int, Single> integer(7);
  EXPECT_THROW(number.assign(integer), FieldTypeMismatch);
  EXPECT_EQ(number.value, 2);
  FD<float, Multiple> list;
  // The element type matches, but a single value and a list are still different field types.
  EXPECT_THROW(list.assign(number), FieldTypeMismatch);
}

TEST(FieldTest, NodeOwnedListFieldsUpdateTheirOwner) {
  TestNode node;
  node.points.set(M_<Vec3<float>>{{1, 1, 1}});
  EXPECT_EQ(node.updates, 1);
  node.points.setLength(3);
  EXPECT_EQ(node.points.value.count, 3);
  EXPECT_EQ(node.points.value[2], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(node.updates, 2);

  Node::TMF<Ptr<Node>, Multiple> nodes(&node);
  // Appending straight to value bypasses the hook; the third update comes from setSingleAndRefresh
  // alone.
  nodes.value.append(new LeafNode);
  nodes.value.append(new LeafNode);
  // The raw pointer stays usable because the list takes a reference to the node.
  LeafNode* only = new LeafNode;
  nodes.setSingleAndRefresh(only);
  EXPECT_EQ(nodes.value.count, 1);
  EXPECT_EQ(nodes.value[0].get(), only);
  EXPECT_EQ(node.updates, 3);
}

TEST(FieldTest, OwnerUpdatingNodeField) {
  TestNode owner;
  bool destroyed = false;
  STSFNode<TestNode> shape(&owner);
  shape.set(new LeafNode(&destroyed));
  EXPECT_EQ(owner.updates, 1);
  FD<Ptr<Node>, Single> source(new LeafNode);
  // This field class neither shares the source's node nor throws as the plain node field does: it
  // empties itself, releases its old node and still updates its owner.
  shape.copyFrom(&source);
  EXPECT_EQ(shape.value.get(), nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(owner.updates, 2);
}

TEST(FieldTest, PlainValueCopyRunsNoHookAndSkipsOtherTypes) {
  TestNode a, b;
  a.watched.value = {0, 1, 0, 1};
  copyFieldValue(a.watched, b.watched);
  EXPECT_EQ(b.watched.value, a.watched.value);
  EXPECT_TRUE(b.watchedSets.empty());
  b.count.value = 4;
  // Mismatched types are skipped silently here, whereas assign would throw.
  copyFieldValue(a.width, b.count);
  EXPECT_EQ(b.count.value, 4);
}

// ---------------------------------------------------------------------------
// Routes and IS links
// ---------------------------------------------------------------------------

TEST(RouteTest, EmptyRouteListOnlySetsTheFieldItself) {
  TestNode a;
  EXPECT_FALSE(a.width.hasRoute(&a.width));
  a.width.setAndRoute(2);
  EXPECT_EQ(a.width.value, 2);
  EXPECT_EQ(a.updates, 1);
}

TEST(RouteTest, IsLinkRecordsTheBodyFieldOnTheInterfaceField) {
  TestNode body, interface;
  // The record travels opposite to the call: it is stored on the interface field and points back
  // at the body field, while the body field is the one flagged as linked. Index 4 is the position
  // of label in the body node.
  body.label.addRoute(&body, &interface, &interface.label);
  const M_<S_Route>& records = *interface.label.routes();
  ASSERT_EQ(records.count, 1);
  EXPECT_EQ(records[0].targetNode, &body);
  EXPECT_EQ(records[0].targetIndex, 4);
  EXPECT_EQ(records[0].targetField, &body.label);
  EXPECT_TRUE(body.label.isLinked());
  EXPECT_FALSE(interface.label.isLinked());
  EXPECT_TRUE(interface.label.hasRoute(&body.label));
  EXPECT_EQ(body.label.routes()->count, 0);
}

TEST(RouteTest, IsLinkFailsForAFieldTheNodeDoesNotOwn) {
  TestNode body, interface, stranger;
  // Both ends are checked for ownership: first the calling field does not belong to body, then the
  // target field does not belong to interface. Neither attempt leaves a record on the interface.
  EXPECT_THROW(stranger.count.addRoute(&body, &interface, &interface.count), UnsupportedOperation);
  EXPECT_THROW(body.count.addRoute(&body, &interface, &stranger.count), UnsupportedOperation);
  EXPECT_FALSE(stranger.count.isLinked());
  EXPECT_EQ(interface.count.routes()->count, 0);
}

TEST(RouteTest, RouteRecordLeavesLinkFlagsAndAllowsDuplicates) {
  TestNode a, b;
  // Unlike addRoute, this stores the record on the calling field and sets no link flag. Adding it
  // twice gives two records, since duplicates are not filtered.
  a.count.addRouteRecord({&b, 6, &b.count});
  a.count.addRouteRecord({&b, 6, &b.count});
  EXPECT_EQ(a.count.routes()->count, 2);
  EXPECT_FALSE(a.count.isLinked());
  EXPECT_FALSE(b.count.isLinked());
}

TEST(RouteTest, FieldsOfDifferentTypesAreNotJoined) {
  TestNode a, b;
  EXPECT_THROW(a.width.addRouteRecord({&b, 6, &b.count}), FieldTypeMismatch);
  // A null target field has no type to match, so it is refused in the same way.
  EXPECT_THROW(a.width.addRouteRecord({&b, 0, nullptr}), FieldTypeMismatch);
  EXPECT_THROW(b.count.addRoute(&b, &a, &a.width), FieldTypeMismatch);
  EXPECT_EQ(a.width.routes()->count, 0);
  EXPECT_FALSE(b.count.isLinked());
  // A refused record must leave no trace on the node level either.
  EXPECT_FALSE(a.hasRouteTo(&b));
  // A nested field class joins its base type.
  a.turn.addRouteRecord({&b, 5, &b.watched});
  EXPECT_EQ(a.turn.routes()->count, 1);
}

TEST(RouteTest, SetAndRouteSendsOneLevelDeep) {
  TestNode source, middle, last;
  source.width.addRouteRecord({&middle, 0, &middle.width});
  middle.width.addRouteRecord({&last, 0, &last.width});
  source.width.setAndRoute(7);
  EXPECT_EQ(source.width.value, 7);
  EXPECT_EQ(middle.width.value, 7);
  EXPECT_EQ(middle.updates, 1);
  // The event stops at middle: last keeps its starting 1.5 even though middle has a route to it.
  // Rotation fields behave differently, as the chain test shows.
  EXPECT_EQ(last.width.value, 1.5f);
  EXPECT_EQ(last.updates, 0);
}

TEST(RouteTest, ListEventsReachEveryTarget) {
  TestNode source, a, b;
  source.points.addRouteRecord({&a, 1, &a.points});
  source.points.addRouteRecord({&b, 1, &b.points});
  M_<Vec3<float>> path{{1, 0, 0}, {0, 1, 0}};
  source.points.setAndRoute(path);
  EXPECT_EQ(a.points.value, path);
  EXPECT_EQ(b.points.value, path);
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(b.updates, 1);
}

TEST(RouteTest, RotationSetReachesItsTargetsFromTheLastRecord) {
  TestNode source, first, second;
  std::vector<TestNode*> order;
  first.setLog = &order;
  second.setLog = &order;
  source.turn.addRouteRecord({&first, 5, &first.watched});
  source.turn.addRouteRecord({&second, 5, &second.watched});
  source.turn.set({0, 0, 1, 0.5f});
  EXPECT_EQ(first.watched.value.angle, 0.5f);
  EXPECT_EQ(second.watched.value.angle, 0.5f);
  // The log shows the records being served from the end of the list, so the receiver added last is
  // set first.
  EXPECT_EQ(order, (std::vector<TestNode*>{&second, &first}));
}

TEST(RouteTest, RotationChainFollowsItsFirstField) {
  TestNode a, b, c;
  a.turn.addRouteRecord({&b, 2, &b.turn});
  b.turn.addRouteRecord({&c, 2, &c.turn});
  // Setting a rotation passes it on through the receiver's own routes, so c is reached by way of
  // b. copyFrom and setAndRoute below travel the same way.
  a.turn.set({1, 0, 0, 1});
  EXPECT_EQ(c.turn.value, (Rotation{1, 0, 0, 1}));

  FD<Rotation, Single> origin(Rotation{0, 1, 0, 2});
  a.turn.copyFrom(&origin);
  EXPECT_EQ(b.turn.value, origin.value);
  EXPECT_EQ(c.turn.value, origin.value);

  a.turn.setAndRoute({0, 0, 1, 3});
  EXPECT_EQ(c.turn.value, (Rotation{0, 0, 1, 3}));
}

TEST(RouteTest, ACycleOfRotationRoutesEnds) {
  TestNode a, b;
  a.turn.addRouteRecord({&b, 2, &b.turn});
  b.turn.addRouteRecord({&a, 2, &a.turn});
  // Besides the loop through b, a is routed straight to itself. Forwarding must notice both, or
  // the calls below would recurse without end.
  a.turn.addRouteRecord({&a, 2, &a.turn});
  a.turn.setAndRoute({0, 1, 0, 1});
  EXPECT_EQ(b.turn.value, (Rotation{0, 1, 0, 1}));
  FD<Rotation, Single> origin(Rotation{1, 0, 0, 2});
  a.turn.copyFrom(&origin);
  EXPECT_EQ(b.turn.value, origin.value);
}

// No event reaches a deleted node: its records leave every route list, whichever
// of the two nodes goes first. Run under AddressSanitizer to see no stale access.
TEST(RouteTest, DeletingTheTargetRemovesItsRecords) {
  TestNode source;
  TestNode* target = new TestNode;
  TestNode other;
  // The target's two records surround the one for other, so the cleanup has to remove the first
  // and last and keep the middle.
  source.width.addRouteRecord({target, 0, &target->width});
  source.width.addRouteRecord({&other, 0, &other.width});
  source.width.addRouteRecord({target, 0, &target->width});
  source.turn.addRouteRecord({target, 5, &target->watched});
  // This stores a record on source.label that points at target, so deleting target must clear that
  // list as well.
  target->label.addRoute(target, &source, &source.label);
  delete target;

  EXPECT_EQ(source.width.routes()->count, 1);
  EXPECT_EQ((*source.width.routes())[0].targetNode, &other);
  EXPECT_EQ(source.turn.routes()->count, 0);
  EXPECT_EQ(source.label.routes()->count, 0);
  source.width.setAndRoute(9);
  source.turn.set({1, 0, 0, 1});
  EXPECT_EQ(other.width.value, 9);
}

// Routes and the IS-link flag are kept beside the field: a field made in the place of a destroyed one
// starts without them, and the destroyed field's target no longer names it.
TEST(RouteTest, AFieldMadeWhereAnotherWasStartsWithoutItsRoutes) {
  TestNode target;
  // Raw storage lets both fields occupy the same address, the case in which leftovers keyed by
  // address would show up.
  alignas(FD<int, Single>) unsigned char place[sizeof(FD<int, Single>)];
  auto* first = new (place) FD<int, Single>;
  first->addRouteRecord({&target, 6, &target.count});
  first->setLinked(true);
  ASSERT_TRUE(first->hasRoute(&target.count));
  // Placement new leaves destruction to the caller, and this call is what has to drop the route
  // and the link flag.
  first->~FD();

  auto* second = new (place) FD<int, Single>;
  EXPECT_EQ(second->routes()->count, 0);
  EXPECT_FALSE(second->isLinked());
  second->setAndRoute(4);
  // The new field's value must not travel along the old field's route.
  EXPECT_EQ(target.count.value, 0);
  second->~FD();
}

TEST(RouteTest, DeletingTheSourceFirstLeavesTheTargetClean) {
  Ptr<Node> target = new TestNode;
  auto* receiver = static_cast<TestNode*>(target.get());
  {
    TestNode source;
    // The source dies at the end of this block, so the receiver must forget it then.
    source.count.addRouteRecord({receiver, 6, &receiver->count});
  }
  // The target's destruction must not reach the destroyed source.
  target = nullptr;
}

TEST(RouteTest, ANodeRoutedToItselfIsDestroyedCleanly) {
  auto* node = new TestNode;
  // The node is both source and target of its own records, so its destructor removes entries from
  // lists that are being torn down with it.
  node->count.addRouteRecord({node, 6, &node->count});
  node->width.addRouteRecord({node, 0, &node->width});
  Ptr<Node> holder = node;
  holder = nullptr;
}

TEST(RouteTest, AReceiverThatDeletesAnotherReceiverStopsItsEvents) {
  // The first receiver's update releases the second receiver, whose record is
  // then gone before the event reaches it.
  class Releaser : public TestNode {
   public:
    // Dropping the only reference deletes the victim while the source is still working through its
    // route list.
    void update() override { victim = nullptr; }
    Ptr<Node> victim;
  };
  TestNode source;
  Releaser releaser;
  // This raw pointer dangles once setAndRoute has run and must not be used after that.
  auto* victim = new TestNode;
  releaser.victim = victim;
  source.width.addRouteRecord({&releaser, 0, &releaser.width});
  source.width.addRouteRecord({victim, 0, &victim->width});
  // The list shrinks from two records to one during this call, so the sending loop cannot rely on
  // the count or the elements it started with.
  source.width.setAndRoute(5);
  EXPECT_EQ(releaser.width.value, 5);
  EXPECT_EQ(source.width.routes()->count, 1);
}
