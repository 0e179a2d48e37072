#include "IconCatalogue.h"

namespace icons {

namespace {

const Colour kInk{0.22f, 0.16f, 0.25f, 1};  // the soft dark outline of every icon
const Colour kShine{1, 1, 1, 0.55f};
constexpr float kLine = 0.06f;

Picture heart(int size) {
    Picture pic(size);
    // A square turned 45 degrees with a circle on each of its upper edges.
    Shape square = Shapes::rotate(Shapes::roundedBox({0, 0}, 0.42f, 0.42f, 0.05f), 45);
    Shape lobes = Shapes::unite(Shapes::circle({-0.30f, 0.30f}, 0.42f),
                                Shapes::circle({0.30f, 0.30f}, 0.42f));
    Shape shape = [=](P p) { return Shapes::unite(square, lobes)({p.x, p.y + 0.12f}); };
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, {0.98f, 0.27f, 0.36f}, 0.3f);
    pic.fill(Shapes::circle({-0.34f, 0.36f}, 0.13f), kShine);
    return pic;
}

Picture coin(int size) {
    Picture pic(size);
    Shape disc = Shapes::circle({0, 0}, 0.86f);
    pic.outline(disc, kLine, kInk);
    pic.fill(disc, {0.96f, 0.70f, 0.12f}, 0.25f);
    pic.fill(Shapes::circle({0, 0}, 0.62f), {1.0f, 0.84f, 0.28f}, 0.2f);
    // A leaf on top, as the coins are fruit.
    Shape leaf = Shapes::rotate(Shapes::roundedBox({0.0f, 0.0f}, 0.10f, 0.22f, 0.10f), -35);
    Shape placed = [=](P p) { return leaf({p.x - 0.12f, p.y - 0.10f}); };
    pic.fill(placed, {0.30f, 0.75f, 0.30f});
    pic.fill(Shapes::circle({-0.30f, 0.32f}, 0.12f), kShine);
    return pic;
}

Picture key(int size) {
    Picture pic(size);
    Shape bow = Shapes::subtract(Shapes::circle({-0.45f, 0.0f}, 0.40f),
                                 Shapes::circle({-0.45f, 0.0f}, 0.17f));
    Shape shaft = Shapes::roundedBox({0.28f, 0.0f}, 0.50f, 0.11f, 0.05f);
    Shape teeth = Shapes::unite(Shapes::roundedBox({0.55f, -0.20f}, 0.08f, 0.14f, 0.03f),
                                Shapes::roundedBox({0.30f, -0.17f}, 0.07f, 0.10f, 0.03f));
    Shape shape = Shapes::rotate(Shapes::unite(bow, Shapes::unite(shaft, teeth)), 35);
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, {1.0f, 0.78f, 0.15f}, 0.3f);
    return pic;
}

Picture hand(int size) {
    Picture pic(size);
    Shape finger = Shapes::roundedBox({-0.08f, 0.35f}, 0.15f, 0.52f, 0.15f);
    Shape palm = Shapes::roundedBox({0.12f, -0.40f}, 0.46f, 0.38f, 0.22f);
    Shape knuckles = Shapes::unite(Shapes::circle({0.22f, -0.02f}, 0.15f),
                                   Shapes::circle({0.45f, -0.08f}, 0.14f));
    Shape thumb = Shapes::rotate(Shapes::roundedBox({-0.40f, -0.25f}, 0.12f, 0.26f, 0.12f), 30);
    Shape shape = Shapes::unite(Shapes::unite(finger, palm), Shapes::unite(knuckles, thumb));
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, {1.0f, 0.90f, 0.80f}, 0.2f);
    pic.fill(Shapes::roundedBox({-0.08f, 0.72f}, 0.09f, 0.08f, 0.06f), {1, 1, 1, 0.7f});
    return pic;
}

Picture arrow(int size) {
    Picture pic(size);
    Shape head =
        Shapes::inflate(Shapes::polygon({{0, 0.80f}, {0.62f, 0.10f}, {-0.62f, 0.10f}}), 0.06f);
    Shape shaft = Shapes::roundedBox({0, -0.35f}, 0.24f, 0.50f, 0.08f);
    Shape shape = Shapes::unite(head, shaft);
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, {0.30f, 0.85f, 0.45f}, 0.3f);
    return pic;
}

Picture ring(int size) {
    Picture pic(size);
    Shape band = Shapes::subtract(Shapes::circle({0, 0}, 0.96f), Shapes::circle({0, 0}, 0.80f));
    pic.fill(Shapes::circle({0, 0}, 0.96f), {1, 1, 1, 0.18f});
    pic.fill(band, {1, 1, 1, 0.85f});
    return pic;
}

Picture knob(int size) {
    Picture pic(size);
    Shape disc = Shapes::circle({0, 0}, 0.88f);
    pic.outline(disc, 0.05f, {0.25f, 0.45f, 0.75f, 0.8f});
    pic.fill(disc, {0.55f, 0.80f, 1.0f}, 0.35f);
    pic.fill(Shapes::circle({-0.28f, 0.30f}, 0.22f), kShine);
    return pic;
}

// The icons above an enemy's head: a round badge with a glyph, read at a glance
// over the level.
Picture question(int size) {
    Picture pic(size);
    Shape badge = Shapes::circle({0, 0}, 0.88f);
    pic.outline(badge, kLine, kInk);
    pic.fill(badge, {1.0f, 0.86f, 0.28f}, 0.3f);
    // The hook: the upper half and the lower right quarter of a ring, then a stem.
    Shape ring =
        Shapes::subtract(Shapes::circle({0, 0.26f}, 0.36f), Shapes::circle({0, 0.26f}, 0.17f));
    Shape lowerLeft = Shapes::polygon({{-1, 0.26f}, {0, 0.26f}, {0, -1}, {-1, -1}});
    Shape hook = Shapes::subtract(ring, lowerLeft);
    Shape stem = Shapes::roundedBox({0.0f, -0.14f}, 0.095f, 0.12f, 0.04f);
    Shape glyph = Shapes::unite(Shapes::unite(hook, stem), Shapes::circle({0, -0.54f}, 0.12f));
    pic.fill(glyph, kInk);
    pic.fill(Shapes::circle({-0.42f, 0.42f}, 0.12f), kShine);
    return pic;
}

Picture exclaim(int size) {
    Picture pic(size);
    Shape badge = Shapes::circle({0, 0}, 0.88f);
    pic.outline(badge, kLine, kInk);
    pic.fill(badge, {0.98f, 0.30f, 0.24f}, 0.3f);
    Shape bar = Shapes::inflate(
        Shapes::polygon({{-0.12f, 0.60f}, {0.12f, 0.60f}, {0.06f, -0.22f}, {-0.06f, -0.22f}}),
        0.04f);
    Shape glyph = Shapes::unite(bar, Shapes::circle({0, -0.52f}, 0.12f));
    pic.fill(glyph, {1, 1, 1});
    pic.fill(Shapes::circle({-0.42f, 0.42f}, 0.12f), kShine);
    return pic;
}

// The rescue counter's captive: the round sunflower-yellow head of the caged
// friends, with dot eyes, pink cheeks and its little tuft.
Picture captive(int size) {
    Picture pic(size);
    Shape tuft = Shapes::rotate(
        Shapes::inflate(Shapes::polygon({{-0.02f, 0.98f}, {0.16f, 0.62f}, {-0.20f, 0.62f}}), 0.04f),
        -12);
    Shape head = Shapes::circle({0, -0.06f}, 0.80f);
    pic.outline(Shapes::unite(head, tuft), kLine, kInk);
    pic.fill(tuft, {0.95f, 0.55f, 0.20f}, 0.2f);
    pic.fill(head, {1.0f, 0.80f, 0.30f}, 0.3f);
    pic.fill(Shapes::circle({-0.28f, 0.02f}, 0.12f), kInk);
    pic.fill(Shapes::circle({0.28f, 0.02f}, 0.12f), kInk);
    pic.fill(Shapes::circle({-0.48f, -0.26f}, 0.11f), {1.0f, 0.55f, 0.62f});
    pic.fill(Shapes::circle({0.48f, -0.26f}, 0.11f), {1.0f, 0.55f, 0.62f});
    pic.fill(Shapes::roundedBox({0, -0.34f}, 0.13f, 0.05f, 0.05f), kInk);
    pic.fill(Shapes::circle({-0.36f, 0.40f}, 0.13f), kShine);
    return pic;
}

}  // namespace

const std::vector<Icon>& IconCatalogue::all() {
    static const std::vector<Icon> icons = {
        {"heart", heart},     {"coin", coin},       {"key", key},   {"hand", hand},
        {"arrow", arrow},     {"ring", ring},       {"knob", knob}, {"question", question},
        {"exclaim", exclaim}, {"captive", captive},
    };
    return icons;
}

std::filesystem::path IconCatalogue::fileFor(const std::filesystem::path& out, const Icon& icon) {
    return out / "UI" / "Icons" / (icon.name + ".png");
}

}  // namespace icons
