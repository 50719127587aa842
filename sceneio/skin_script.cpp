// The ECMAScript of an exported model whose vertices a Script poses: the
// per-group transforms composed down the part tree, and one function per
// morpher that adds its displacements, scaled by its weight, to its part's
// vertices and their split copies.

#include "core/field.h"
#include "core/field_by_name.h"
#include "core/node_type_declaration.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/script_node.h"
#include "sceneio/export_model.h"
#include "sceneio/write_state.h"

namespace {

// The largest depth of the triples, 0 for none.
int deepestLevel(const M_<int>& partTree) {
  // The list holds triples of depth, first vertex and end vertex, so only every third entry is a
  // depth. An empty list also gives 0, and the matrices of depth 0 are then still declared.
  int deepest = 0;
  for (int k = 0; k < partTree.count; k += 3)
    if (partTree.data[k] > deepest) deepest = partTree.data[k];
  return deepest;
}

void declareMatrices(String& text, char letter, int deepest) {
  for (int i = deepest; i >= 0; --i) {
    text.appendChar(letter);
    text.appendInt(i);
    text += "=new VrmlMatrix();\n";
  }
}

}  // namespace

// One matrix per depth is enough, because a group needs only its parent's, which must be the last
// one written at the depth above; the triples must therefore come parents first, depth first. A
// second triple 1, 8, 20 gives "c1.setTransform(translatePart[1],o[1]);", then
// "c1=c0.multLeft(c1);", then a loop posing vertices 8 to 19.
String writeSkinMatrixCode(const M_<int>& partTree) {
  String text;
  const int deepest = deepestLevel(partTree);
  declareMatrices(text, 'c', deepest);
  if (g_genNormals) {
    declareMatrices(text, 'n', deepest);
    // A zero translation for the normals' matrices, which must turn but not move.
    text += "q=new SFVec3f(0,0,0);\n";
  }
  for (int k = 0; k < partTree.count; k += 3) {
    const int c = partTree.data[k];
    const int g = k / 3;
    const int first = partTree[unsigned(k + 1)];
    const int end = partTree[unsigned(k + 2)];
    text += "c";
    text.appendInt(c);
    text += ".setTransform(translatePart[";
    text.appendInt(g);
    text += "],o[";
    text.appendInt(g);
    text += "]);\n";
    if (g_genNormals) {
      text += "n";
      text.appendInt(c);
      text += ".setTransform(q,o[";
      text.appendInt(g);
      text += "]);\n";
    }
    // Depth 0 has no parent to compose with. multLeft puts the child's matrix before the parent's,
    // so a vertex is moved by its own group first.
    if (c > 0) {
      for (char letter : {'c', 'n'}) {
        if (letter == 'n' && !g_genNormals) continue;
        text.appendChar(letter);
        text.appendInt(c);
        text += "=";
        text.appendChar(letter);
        text.appendInt(c - 1);
        text += ".multLeft(";
        text.appendChar(letter);
        text.appendInt(c);
        text += ");\n";
      }
    }
    text += "for(i=";
    text.appendInt(first);
    text += ";i<";
    text.appendInt(end);
    if (g_genNormals) {
      text += ";i++){dcrd[i]=c";
      text.appendInt(c);
      text += ".multVecMatrix(scrd[i]);dnrm[i]=n";
      text.appendInt(c);
      text += ".multVecMatrix(snrm[i]);}\n";
    } else {
      text += ";i++)dcrd[i]=c";
      text.appendInt(c);
      text += ".multVecMatrix(scrd[i]);\n";
    }
  }
  // The coordinates are assigned once, after all loops, so the shape receives the finished pose
  // and not one change per vertex.
  text += "crd.point=dcrd;";
  if (g_genNormals) text += "\nnrm.vector=dnrm;";
  return text;
}

String writeSkinScript(Quiltex& model, const M_<int>& partTree) {
  String text = "\nfunction eventsProcessed(){\n";
  if (g_genContactSBVT) {
    text += model.exportScaledParts
                ? "crd.point.setByVertexTransform(dcrd, partTree, translatePart, o, scalePart);"
                : "crd.point.setByVertexTransform(dcrd, partTree, translatePart, o);";
    if (g_genNormals) text += "\nnrm.vector.setByVertexTransform(snrm, partTree, blankTranslate, o);";
  } else {
    text.append(writeSkinMatrixCode(partTree));
  }
  // The rest pose is taken from the shape only while scrd is empty, so coordinates already stored
  // there are kept.
  text += "\n}\nfunction initialize(){\n\tif(scrd.length==0){\n\t\tscrd=crd.point;\n\t\tdcrd=scrd;";
  if (g_genNormals) text += "\tsnrm=nrm.vector;\n\tdnrm=snrm;";
  // The lengths are set before the first eventsProcessed call, since the posing code indexes or
  // passes these arrays with one entry per group; the added entries hold default values.
  text +=
      "\n\t}\n\tblankTranslate.length=translatePart.length;\n\to.length=translatePart.length;\n\t"
      "eventsProcessed();\n}\n";
  return text;
}

void addMorphFunction(Script& script, M_<Properties>& declarations, Art& part, Node& morpher, String& text) {
  M_<Vec3<float>> displacements;
  if (auto* list = dynamic_cast<FD<Vec3<float>, Multiple>*>(findFieldByName(&morpher, "displacement")))
    displacements = list->value;
  // Split copies are numbered after the part's original vertices, so each repeats the displacement
  // of its source at the end: 100 displacements and 4 split sources make 104.
  for (int source : part.splitSources) displacements.append(displacements[unsigned(source)]);
  const String id = nodeIdentityHex(morpher);
  const String d = String("d") + id;
  const String w = String("w") + id;

  auto* displacementField = new FD<Vec3<float>, Multiple>();
  displacementField->value = displacements;
  // Each field is added together with its declaration, in the same order, so the two lists stay in
  // step. The node's identity in both names keeps several morphers in one script apart.
  script.addField(displacementField);
  declarations.append(Properties(d));
  script.addField(new FD<float, Single>(0.0f));
  declarations.append(Properties(w));

  text += "function ";
  text.append(w);
  text += "(v){\n\tfor(j=";
  // Both counters start one past the end and fall together: with firstVertex 50 and 104
  // displacements, the first pass handles j=153, i=103 and the last j=50, i=0. Starting from the
  // rest vertex scrd[j] keeps repeated weights from piling up.
  text.appendInt(part.firstVertex + displacements.count);
  text += ", i=";
  text.appendInt(displacements.count);
  text += "; --i>=0; ){\n\t\t--j;\n\t\tdcrd[j]=scrd[j].add(";
  text.append(d);
  text += "[i].multiply(v));\n\t}\n}\n";
}
