/*
 * Checks the sound node classes against their declarations. A table gives, for each sound type,
 * how many selection indices it keeps and which fields start away from the declared default, and
 * one test runs the whole table through the node factory. The other tests construct nodes directly
 * and look at starting values, field order, written text and the link between weighted and design
 * points. The fixture registers types and classes first, because factory and declarations are
 * looked up by type id.
 */
#include "media/sound_nodes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "media/media_node_classes.h"
#include "core/node_factory.h"

namespace {

class SoundNodes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The type registry is global to the test program, so the built-in types are registered only
    // while there are none.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerMediaNodeClasses();
  }
};

struct SoundClassCase {
  NodeTypeId type;
  int selectionIndices;          // 0: no list of its own
  // Matched both ways: a field listed here that does start at its declared default fails the test,
  // just like an unlisted one that does not.
  std::set<int> differingFields;  // fields whose initial value is not the declared default
};

const SoundClassCase kSoundClasses[] = {
    {NodeTypeId::Oscillator, 4, {0, 1}},        {NodeTypeId::Envelope, 1, {0}},
    {NodeTypeId::AmplitudeModulator, 1, {0}},   {NodeTypeId::FrequencyModulator, 1, {0}},
    {NodeTypeId::Chords, 2, {0}},               {NodeTypeId::Larynx, 0, {}},
    {NodeTypeId::Phrase, 0, {}},                {NodeTypeId::Harmonic, 3, {0, 1, 5, 6}},
    {NodeTypeId::HarmonicPatch, 4, {0, 1, 2, 3, 4, 5}},
    {NodeTypeId::Sample, 1, {}},                {NodeTypeId::WaveToPoly, 0, {}},
    {NodeTypeId::MidiFormant, 1, {}},           {NodeTypeId::Filter, 1, {}},
    {NodeTypeId::Formant, 1, {}},               {NodeTypeId::LowPass, 1, {}},
    {NodeTypeId::MultiFormant, 1, {}},          {NodeTypeId::Track, 0, {}},
    {NodeTypeId::Composition, 0, {}},
};

// Goes through the field's own writer, so fields can be compared without knowing their value
// types.
String valueText(Field& field) {
  String text;
  field.writeValue(text);
  return text;
}

TEST_F(SoundNodes, EachTypeHasItsClassWithDeclaredDefaultsExceptTheInitialValues) {
  for (const SoundClassCase& c : kSoundClasses) {
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[int(c.type)];
    ASSERT_NE(nodeClassMaker(int(c.type)), nullptr) << declaration.typeName;
    Ptr<Node> node = newNodeOfType(int(c.type));
    Ptr<Node> reference = newNodeOfType(int(c.type));
    ASSERT_EQ(node->typeId(), int(c.type));
    for (int i = 0; i < declaration.fieldCount; ++i) {
      const int code = declaration.entries[i].typeCode;
      if (code == SFNode || code == MFNode) {  // every node field starts empty
        void* value = node->field(i)->valuePtr();
        // valuePtr() is untyped, so the cast has to follow the type code: SFNode holds one
        // pointer, MFNode a list of them.
        const bool empty = code == SFNode ? static_cast<Ptr<Node>*>(value)->get() == nullptr
                                          : static_cast<M_<Ptr<Node>>*>(value)->count == 0;
        EXPECT_TRUE(empty) << declaration.typeName << " " << i;
        continue;
      }
      // The entry's text is the field's name, a space and the default. The loop stops at the first
      // space and ++pos steps over it: for a text like "gain 1" it stops at 4 and parsing starts
      // at 5.
      const String text(declaration.entries[i].declaration);
      int pos = 0;
      while (pos < text.length() && text.at(unsigned(pos)) != ' ') ++pos;
      reference->field(i)->parseValue(text, ++pos);
      const bool same = valueText(*node->field(i)).equals(valueText(*reference->field(i)));
      EXPECT_EQ(same, !c.differingFields.count(i)) << declaration.typeName << "." << declaration.entries[i].declaration
                                                    << ": " << valueText(*node->field(i)).text();
    }
    M_<int>* indices = node->fieldInts();
    if (c.selectionIndices == 0) {
      EXPECT_EQ(indices, nullptr) << declaration.typeName;
    } else {
      ASSERT_NE(indices, nullptr) << declaration.typeName;
      EXPECT_EQ(indices->count, c.selectionIndices) << declaration.typeName;
    }
  }
}

TEST_F(SoundNodes, InitialValuesAreTheOnesGiven) {
  Oscillator oscillator;
  EXPECT_STREQ(valueText(oscillator.note).text(), "[0 0 1 0]");
  HarmonicPatch patch;
  EXPECT_STREQ(valueText(patch.dim).text(), "4 4");
  // The point list has to match dim: 4 times 4 gives 16 points, so index 15 is the last.
  EXPECT_EQ(patch.point.value.count, 16);
  EXPECT_EQ(patch.point.value[15], (Vec3<float>{0.165001f, 0, 0}));
  EXPECT_STREQ(valueText(patch.uKnot).text(), "[0 0 0 1 2 2 2]");
  Harmonic harmonic;
  EXPECT_STREQ(valueText(harmonic.multiply).text(), "0");
  Chords chords;
  EXPECT_STREQ(valueText(chords.spectrum).text(), "[.022 1 2 1]");
}

TEST_F(SoundNodes, ALowPassHoldsItsResonanceInTheFormantsAmpList) {
  LowPass lowPass;
  const char* names[] = {"freq", "pass", "resonance", "leak", "bw", "uCount", "patch"};
  // Index 2 goes by the name resonance but is the amp member, so the order is checked by address,
  // not by value.
  Field* fields[] = {&lowPass.freq, &lowPass.pass, &lowPass.amp, &lowPass.leak, &lowPass.bw, &lowPass.uCount,
                     &lowPass.patch};
  ASSERT_EQ(lowPass.fieldCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lowPass.field(i), fields[i]) << names[i];
  EXPECT_EQ(lowPass.fieldInts()->count, 1);
  EXPECT_ANY_THROW(lowPass.field(7));
}

TEST_F(SoundNodes, NewNodesWriteTheInitialValuesThatDifferFromTheirDefaults) {
  String oscillator, patch;
  Oscillator().writeVrml(oscillator, 1);
  HarmonicPatch().writeVrml(patch, 1);
  EXPECT_NE(std::string(oscillator.text()).find("note [0 0 1 0]"), std::string::npos) << oscillator.text();
  EXPECT_EQ(std::string(oscillator.text()).find("note", std::string(oscillator.text()).find("note") + 1),
            std::string::npos)
      << "the design points are not saved: " << oscillator.text();
  EXPECT_NE(std::string(patch.text()).find("dim 4 4"), std::string::npos) << patch.text();
}

TEST_F(SoundNodes, SettingADesignListMovesOnlyTheSelectedWeightedPoint) {
  Oscillator oscillator;
  oscillator.note.value = M_<Vec2<float>>{{0, 0}, {1, 2}, {2, 4}};
  oscillator.fWeight.value = M_<float>{1, 2, 4};
  oscillator.update();
  // update() derives each design point by dividing the weighted point by its weight: (2, 4) at
  // weight 4 gives (0.5, 1).
  EXPECT_EQ(oscillator.designNote.value[2], (Vec2<float>{0.5f, 1}));
  int group = 0, selected = 1;
  oscillator.setFieldInt(group, selected);
  // Only index 1, selected just above, is taken from the new list; both (9, 9) entries are
  // dropped, and weighted points 0 and 2 stay as they were.
  oscillator.designNote.set(M_<Vec2<float>>{{9, 9}, {3, 3}, {9, 9}});
  EXPECT_EQ(oscillator.note.value[0], (Vec2<float>{0, 0}));
  EXPECT_EQ(oscillator.note.value[1], (Vec2<float>{6, 6}));  // design times weight 2
  EXPECT_EQ(oscillator.note.value[2], (Vec2<float>{2, 4}));
  EXPECT_EQ(oscillator.designNote.value[0], (Vec2<float>{0, 0}));  // recomputed from the weighted list

  oscillator.fWeight.set(M_<float>{1, 3, 4});
  EXPECT_EQ(oscillator.note.value[1], (Vec2<float>{9, 9}));  // the design point 3, 3 at its new weight
}

}  // namespace
