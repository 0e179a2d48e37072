#pragma once
// Splits a scene file's text so that its top-level entity list can be read in
// pieces on several threads. Splitting is only offered for plain block YAML:
// an `entities:` block sequence at one indentation whose lines each stand on
// their own (no anchors, aliases, tags, block scalars, complex keys, and no
// quotes or brackets left open at a line's end). Anything else reads serially.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneChunks {
  public:
    // A piece of text, padded with blank lines in front so that the YAML marks
    // read in it carry the line numbers of the whole file.
    struct Piece {
        std::string text;
        int firstLine = 0;  // 1-based line of its first entity
    };

    // The file without its entities (an empty list in their place) and the entity
    // list cut into at most `wanted` pieces of whole entities; nullopt when the
    // text is not plain enough to cut safely or holds fewer than `minEntities`.
    static std::optional<SceneChunks> split(const std::string& text, size_t wanted,
                                            size_t minEntities);

    const std::string& rest() const { return rest_; }
    const std::vector<Piece>& pieces() const { return pieces_; }
    size_t entityCount() const { return entityCount_; }

  private:
    std::string rest_;
    std::vector<Piece> pieces_;
    size_t entityCount_ = 0;
};

}  // namespace engine
