// The part copies a Stem makes while it builds: a source part copied into a target part, and the
// mirrored half of a textured grid. Both run the program's part copier (a CopyPart instance that
// lives for the program's run), given the settings of one copy and reset afterwards.

#include "builds/build_operations.h"
#include "core/editor_state.h"
#include "edits/copy_part.h"
#include "model/art.h"
#include "model/stem.h"

namespace {

// The part copier the Stems share, made on first use.
struct StemCopierSlot {
  Ptr<CopyPart> copier;
};
StemCopierSlot g_stemCopier;
EDITOR_STATE(g_stemCopier)

class StemCopier {
 public:
  StemCopier() : copier_(instance()) {}
  ~StemCopier() {
    CopyPart& c = *copier_;
    c.add.value = c.mirrorX.value = false;
    c.mirrorAboutHalf = false;
    c.source.value.resize(0);
    c.dest.value.resize(0);
  }
  StemCopier(const StemCopier&) = delete;
  StemCopier& operator=(const StemCopier&) = delete;
  CopyPart& operator*() { return *copier_; }

 private:
  static Ptr<CopyPart>& instance() {
    if (!g_stemCopier.copier) g_stemCopier.copier = new CopyPart();
    return g_stemCopier.copier;
  }
  Ptr<CopyPart>& copier_;
};

}  // namespace

void copyStemSourcePart(Stem& stem, Node* source, Art& target) {
  Art* from = asPart(source);
  if (!from) throw ModelError{String("Stem ") + stem.name + ": a source entry is no part"};
  StemCopier copier;
  (*copier).add.value = stem.add.value;
  (*copier).source.value.append(Ptr<Node>(from));
  (*copier).dest.value.append(Ptr<Node>(&target));
  (*copier).doBuild();
}

void appendStemMirroredSelfCopy(Stem&, Art& target, bool centred) {
  StemCopier copier;
  (*copier).add.value = true;
  (*copier).mirrorX.value = centred;
  (*copier).mirrorAboutHalf = !centred;
  (*copier).dest.value.append(Ptr<Node>(&target));
  (*copier).doBuild();
}
