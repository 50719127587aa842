/*
 * Bakes an animated model into the text of a self-playing file. For each frame, bakeFrames poses
 * the scene, has the model written as text, parses that text and adds the points of its last shape
 * to one interpolator; the nodes of the first frame stay as the shape to animate. bakedSceneText
 * then writes those nodes, the interpolator and the clock in the format asked for. Both steps
 * steer the writer through its global switches, so they run in this order inside one
 * writeUnderExportState call.
 */
#include "sceneio/coord_interpolator_export.h"

#include <vector>

#include "core/scene.h"
#include "core/value_text.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/export_options.h"
#include "nodes/function.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/interpolators.h"
#include "nodes/sensors.h"
#include "nodes/settings.h"
#include "nodes/shape.h"
#include "platform/message_box.h"
#include "sceneio/export_model.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/load_scene.h"
#include "sceneio/write_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"

namespace {

// The target field must belong to the target node, since the record keeps its index there beside
// the pointer.
void addRoute(Field& from, Node& to, Field& toField) {
  from.addRouteRecord({&to, to.fieldIndex(&toField), &toField});
}

// The export's writer may bake pivot points into the parts it writes, as it does in the export's copy
// of a scene; the live model gets its translations and points back.
class PartsKept {
 public:
  // The saved values are put back through these part pointers, so the model must keep its parts
  // for as long as this object lives.
  explicit PartsKept(Quiltex& model) : model_(model) {
    for (Art* part : model.flatParts) kept_.push_back({part, part->translation.value, part->coord.value});
  }
  ~PartsKept() {
    for (Kept& kept : kept_) {
      kept.part->translation.value = kept.translation;
      kept.part->coord.value = kept.coord;
    }
    // Centres and matrices follow from the translations, so they are worked out again only after
    // the last part is restored.
    model_.updatePartWorldCentres();
    model_.updateWorldMatrices(Matrix{});
  }
  // A copy would restore the model a second time when it goes.
  PartsKept(const PartsKept&) = delete;
  PartsKept& operator=(const PartsKept&) = delete;

 private:
  struct Kept {
    Art* part;
    Vec3<float> translation;
    M_<Vec3<float>> coord;
  };
  Quiltex& model_;
  std::vector<Kept> kept_;
};

// The frame's model as the export writes it, read back: its top-level nodes.
M_<Ptr<Node>> writtenModelNodes(Quiltex& model) {
  String text;
  {
    // The inner scope ends before the parse, so the live model is whole again by then, and also
    // when writeModel throws.
    PartsKept kept(model);
    writeModel(model, text, false);
  }
  M_<Ptr<Node>> nodes;
  parseSceneTextInto(text, nodes);
  return nodes;
}

// The Coordinate of the last written node, a Shape with an IndexedFaceSet.
Coordinate& lastShapeCoordinate(const M_<Ptr<Node>>& nodes) {
  // Each step passes a null on, so an empty list, another kind of node or a missing Coordinate all
  // end in the one throw below. The answer belongs to the nodes and is valid only while they are
  // held.
  auto* shape = nodes.count ? dynamic_cast<Shape*>(nodes.data[nodes.count - 1].get()) : nullptr;
  auto* faces = shape ? dynamic_cast<IndexedFaceSet*>(shape->geometry.value.get()) : nullptr;
  auto* coordinate = faces ? dynamic_cast<Coordinate*>(faces->coord.value.get()) : nullptr;
  if (!coordinate) throw CoordInterpolatorError{"the model is not written as one shape with coordinates"};
  return *coordinate;
}

struct BakedScene {
  M_<Ptr<Node>> children;
  Ptr<CoordinateInterpolator> interpolator;
  Ptr<TimeSensor> clock;
};

BakedScene bakeFrames(Quiltex& model, const ExportVrmlX3d& options, const CoordInterpolatorFrames& frames) {
  // These texts are read back by writtenModelNodes, so they are plain VRML whatever format the
  // options ask for; bakedSceneText sets the final format later.
  g_exportingVrmlX3d = true;
  g_x3dXmlOutput = false;
  g_writingX3dClassic = false;
  g_genHAnimNodes = false;
  g_genIdxTriSetNodes = false;
  g_genContactSBVT = options.genContactSBVT.value;
  g_genNormals = options.genNormals.value;
  g_genColorIndex = options.genColorIndex.value;
  g_roundCoords = int(options.roundCoords.value);
  g_listOpen = "[";
  g_listClose = "]";
  g_stringQuote = "\"";
  g_ecmaScriptOutput = true;
  BakedScene baked;
  baked.interpolator = new CoordinateInterpolator();
  baked.interpolator->name = "interpolator";
  baked.clock = new TimeSensor();
  baked.clock->name = "timeSensor";
  baked.clock->cycleInterval.value = frames.cycleInterval;
  baked.clock->loop.value = true;
  for (int i = 0; i < frames.count; ++i) {
    // The pose comes before the write, because the text shows the model as it stands at that
    // moment. Without a pose function each key is 0.
    const float key = frames.pose ? frames.pose(i) : 0;
    // Each frame's text is parsed alone, so it must not refer by USE to a node whose DEF stood in
    // an earlier frame's text.
    forgetWrittenNames();
    M_<Ptr<Node>> nodes = writtenModelNodes(model);
    Coordinate& coordinate = lastShapeCoordinate(nodes);
    baked.interpolator->key.value.append(key);
    // A frame's points follow those of the frames before as one block: 100 points over 3 frames
    // give 3 keys and 300 values. A player shares the values evenly among the keys, so the frames
    // need equal numbers of points in the same order.
    baked.interpolator->keyValue.value.appendArray(coordinate.point.value);
    // Later frames give only their key and points; their nodes are dropped at the end of the pass.
    if (i > 0) continue;
    baked.children.appendArray(nodes);
    // A ROUTE addresses its nodes by DEF name, so the Coordinate needs one, as the interpolator
    // and the clock do.
    coordinate.name = "coord";
    addRoute(baked.clock->fraction_changed, *baked.interpolator, baked.interpolator->set_fraction);
    addRoute(baked.interpolator->value_changed, coordinate, coordinate.point);
  }
  // With no frames these two nodes are the whole scene and no route joins them.
  baked.children.append(baked.interpolator.get());
  baked.children.append(baked.clock.get());
  return baked;
}

String bakedSceneText(BakedScene& baked, const ExportVrmlX3d& options) {
  const bool xml = options.x3dXml.value;
  // XML wins when both X3D options are set.
  const bool classic = options.x3dVrmlClassic.value && !xml;
  g_x3dXmlOutput = xml;
  g_writingX3dClassic = classic;
  if (classic) useX3dAccessWords(true);
  const int decimals = settingsNode ? int(settingsNode->roundCoordsSave.value) : 6;
  g_roundCoords = decimals;
  g_numberPrecision = decimals;
  String out;
  writeExportHeader(out, xml, classic, false);
  Ptr<Scene> scene = new Scene();
  scene->children.value = baked.children;
  // The frame writes have left names and routes behind. They go before the real output starts, so
  // that its nodes are written in full and only its own routes follow.
  clearPendingRoutes();
  forgetWrittenNames();
  startNewOutput(scene.get());
  if (xml) {
    XmlAttributeTextScope attributes;
    out.appendChar('\n');
    writeX3dXmlNodeList(out, scene->children.value, 0, "children");
  } else {
    for (const Ptr<Node>& child : scene->children.value) {
      out.appendChar('\n');
      child->writeVrml(out, 0);
    }
  }
  // Routes come after the nodes whose DEF names they use, and in XML before the Scene element
  // closes.
  writeRoutes(out);
  if (xml) out += "\n</Scene>\n</X3D>\n";
  return out;
}

void exclaim(const String& text) {
  showMessage(text.text(), messageOk | messageIconExclamation);
}

}  // namespace

String coordInterpolatorText(Quiltex& model, const ExportVrmlX3d& options, const CoordInterpolatorFrames& frames) {
  return writeUnderExportState([&] {
    BakedScene baked = bakeFrames(model, options, frames);
    return bakedSceneText(baked, options);
  });
}

bool coordInterpolatorPath(String& path, const ExportVrmlX3d& options) {
  const bool xml = options.x3dXml.value;
  const bool classic = options.x3dVrmlClassic.value && !xml;
  if (!setExportExtension(path, xml, classic)) return false;
  // Gzipped VRML97 keeps its plain extension; writeToFile still gets the gzip option.
  if (options.gZip.value && (xml || classic)) path += "z";
  return true;
}

bool writeCoordInterpolatorFile(Quiltex& model, const ExportVrmlX3d& options, const String& modelPath,
                                const CoordInterpolatorFrames& frames) {
  String path = modelPath;
  if (!coordInterpolatorPath(path, options)) {
    exclaim("Can not create output file name!");
    return false;
  }
  String text;
  // The whole text is built before the file is opened, so a frame that fails leaves an existing
  // file as it was.
  try {
    text = coordInterpolatorText(model, options, frames);
  } catch (const CoordInterpolatorError& error) {
    // This message has no full stop of its own, so one is added, unlike for the two below.
    exclaim(String("The coordinate interpolator was not written: ") + error.message + ".");
    return false;
  } catch (const ModelError& error) {
    exclaim(String("The coordinate interpolator was not written: ") + error.message);
    return false;
  } catch (const SceneLoadError& error) {
    exclaim(String("The coordinate interpolator was not written: ") + error.message);
    return false;
  }
  if (!text.writeToFile(path, options.gZip.value)) {
    exclaim(String("Could not write ") + path + ".");
    return false;
  }
  return true;
}
