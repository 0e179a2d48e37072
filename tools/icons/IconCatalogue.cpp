/*
 * Paints icons by layering signed-distance shapes on a square picture whose axes run from -1 to 1,
 * and lists the painters by name. A painter builds its silhouette from joined, cut and turned
 * shapes, then lays colours from back to front. The order of calls matters: an outline is a fill
 * of the grown silhouette, so it has to come before the colour that covers its inside, and
 * highlights come last. The table at the end pairs each painter with the name that becomes its
 * file name, and the caller chooses the size.
 */
#include "IconCatalogue.h"

#include <cmath>

namespace icons {

namespace {

const Colour kInk{0.22f, 0.16f, 0.25f, 1};  // the soft dark outline of every icon
// Partly transparent white, so a highlight takes on the colour beneath it and has to be drawn
// after that colour.
const Colour kShine{1, 1, 1, 0.55f};
// Outline width in picture units, so it scales with the icon: at 256 pixels one unit is 128 pixels
// and the line is about 7.7 pixels wide.
constexpr float kLine = 0.06f;

Picture heart(int size) {
    Picture pic(size);
    // A square turned 45 degrees with a circle on each of its upper edges.
    Shape square = Shapes::rotate(Shapes::roundedBox({0, 0}, 0.42f, 0.42f, 0.05f), 45);
    // The turned square's upper edges have their midpoints at about (±0.30, 0.30), and the radius
    // is half an edge, so each circle meets the ends of its edge without a step.
    Shape lobes = Shapes::unite(Shapes::circle({-0.30f, 0.30f}, 0.42f),
                                Shapes::circle({0.30f, 0.30f}, 0.42f));
    // Adding to the sampled y moves the shape down: the point (0, -0.12) reads what was at the
    // centre. The top of the lobes goes from 0.72 to 0.60, which centres the heart better.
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
    // The smaller disc leaves a darker rim 0.24 wide.
    pic.fill(Shapes::circle({0, 0}, 0.62f), {1.0f, 0.84f, 0.28f}, 0.2f);
    // A leaf on top, as the coins are fruit.
    Shape leaf = Shapes::rotate(Shapes::roundedBox({0.0f, 0.0f}, 0.10f, 0.22f, 0.10f), -35);
    // The leaf is turned about the centre first and moved afterwards, here right by 0.12 and up by
    // 0.10. Moved first, it would swing round the centre and land elsewhere.
    Shape placed = [=](P p) { return leaf({p.x - 0.12f, p.y - 0.10f}); };
    pic.fill(placed, {0.30f, 0.75f, 0.30f});
    pic.fill(Shapes::circle({-0.30f, 0.32f}, 0.12f), kShine);
    return pic;
}

Picture key(int size) {
    Picture pic(size);
    Shape bow = Shapes::subtract(Shapes::circle({-0.45f, 0.0f}, 0.40f),
                                 Shapes::circle({-0.45f, 0.0f}, 0.17f));
    // The shaft starts at x = -0.22, inside the bow's ring but short of the hole, which ends at
    // -0.28, so the hole stays open.
    Shape shaft = Shapes::roundedBox({0.28f, 0.0f}, 0.50f, 0.11f, 0.05f);
    Shape teeth = Shapes::unite(Shapes::roundedBox({0.55f, -0.20f}, 0.08f, 0.14f, 0.03f),
                                Shapes::roundedBox({0.30f, -0.17f}, 0.07f, 0.10f, 0.03f));
    // The parts are laid out along the x axis and turned together, which keeps them joined; the
    // bow ends up lower left and the tip upper right.
    Shape shape = Shapes::rotate(Shapes::unite(bow, Shapes::unite(shaft, teeth)), 35);
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, {1.0f, 0.78f, 0.15f}, 0.3f);
    return pic;
}

Picture hand(int size) {
    Picture pic(size);
    // With the corner radius equal to the half-width, the finger ends in a half circle.
    Shape finger = Shapes::roundedBox({-0.08f, 0.35f}, 0.15f, 0.52f, 0.15f);
    Shape palm = Shapes::roundedBox({0.12f, -0.40f}, 0.46f, 0.38f, 0.22f);
    Shape knuckles = Shapes::unite(Shapes::circle({0.22f, -0.02f}, 0.15f),
                                   Shapes::circle({0.45f, -0.08f}, 0.14f));
    Shape thumb = Shapes::rotate(Shapes::roundedBox({-0.40f, -0.25f}, 0.12f, 0.26f, 0.12f), 30);
    // All parts are joined before the outline is drawn. Outlined one by one, they would leave dark
    // lines across the hand where they overlap.
    Shape shape = Shapes::unite(Shapes::unite(finger, palm), Shapes::unite(knuckles, thumb));
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, {1.0f, 0.90f, 0.80f}, 0.2f);
    pic.fill(Shapes::roundedBox({-0.08f, 0.72f}, 0.09f, 0.08f, 0.06f), {1, 1, 1, 0.7f});
    return pic;
}

Picture arrow(int size) {
    Picture pic(size);
    // Growing the triangle by 0.06 also rounds its sharp corners, as points at equal distance from
    // a corner lie on a circle. The tip then reaches 0.86 and its outline 0.92, still inside the
    // picture.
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
    // A faint disc under the band tints the middle. There is no outline, so what lies behind the
    // icon shows through.
    pic.fill(Shapes::circle({0, 0}, 0.96f), {1, 1, 1, 0.18f});
    pic.fill(band, {1, 1, 1, 0.85f});
    return pic;
}

Picture knob(int size) {
    Picture pic(size);
    Shape disc = Shapes::circle({0, 0}, 0.88f);
    // The outline is partly transparent, but the opaque disc drawn next hides all of it except the
    // rim.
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
    // Covers everything left of x = 0 and below the ring's centre at y = 0.26, so subtracting it
    // removes one quarter of the ring.
    Shape lowerLeft = Shapes::polygon({{-1, 0.26f}, {0, 0.26f}, {0, -1}, {-1, -1}});
    Shape hook = Shapes::subtract(ring, lowerLeft);
    // The stem runs from y = -0.26 to -0.02 and overlaps the ring's lower end, which reaches down
    // to -0.10. The dot's top is at -0.42, leaving a gap of 0.16.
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
    // The bar narrows downwards and stops at y = -0.26 once grown, while the dot's top is at
    // -0.40, so the two stay apart.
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
    // The tuft is filled before the head so that the head covers its base and it seems to grow
    // from behind.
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


// The off-screen indicators: an arrow pointing right (the manager turns it
// towards its target), friendly green for things to collect and red for
// enemies; a frame of four corners for targets on screen; and the icons by
// target kind that sit on the arrow.
Picture pointer(int size, Colour colour) {
    Picture pic(size);
    Shape head =
        Shapes::inflate(Shapes::polygon({{0.82f, 0}, {0.05f, 0.62f}, {0.05f, -0.62f}}), 0.06f);
    // The tail reaches x = 0.10, past the back of the head at about -0.01, so no gap opens between
    // them.
    Shape tail = Shapes::roundedBox({-0.30f, 0}, 0.40f, 0.26f, 0.10f);
    Shape shape = Shapes::unite(head, tail);
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, colour, 0.3f);
    return pic;
}

// The catalogue stores painters that take only a size, so this and the next function each fix a
// colour for the shared arrow.
Picture arrowCollect(int size) {
    return pointer(size, {0.30f, 0.85f, 0.45f});
}

Picture arrowEnemy(int size) {
    return pointer(size, {0.98f, 0.30f, 0.26f});
}

Picture frame(int size) {
    Picture pic(size);
    // Only the upper right corner is described. Taking absolute values maps, for example, (-0.7,
    // -0.9) to (0.7, 0.9), so the same two bars appear in all four corners.
    Shape corners = [](P p) {
        // Each corner is an L of two bars; fold the picture into one quadrant.
        P q{std::fabs(p.x), std::fabs(p.y)};
        Shape bars = Shapes::unite(Shapes::roundedBox({0.72f, 0.88f}, 0.22f, 0.07f, 0.06f),
                                   Shapes::roundedBox({0.88f, 0.72f}, 0.07f, 0.22f, 0.06f));
        return bars(q);
    };
    // The bars reach 0.95, so this line ends at 0.99. The usual 0.06 would reach 1.01 and be cut
    // off at the picture's edge.
    pic.outline(corners, 0.04f, {0.22f, 0.16f, 0.25f, 0.7f});
    pic.fill(corners, {1, 1, 1});
    return pic;
}

Picture house(int size) {
    Picture pic(size);
    Shape roof =
        Shapes::inflate(Shapes::polygon({{0, 0.82f}, {0.80f, 0.08f}, {-0.80f, 0.08f}}), 0.05f);
    Shape body = Shapes::roundedBox({0, -0.38f}, 0.58f, 0.46f, 0.06f);
    Shape shape = Shapes::unite(roof, body);
    pic.outline(shape, kLine, kInk);
    pic.fill(body, {1.0f, 0.86f, 0.62f}, 0.2f);
    // The roof goes over the walls, as its grown lower edge at y = 0.03 hangs a little below their
    // top at 0.08.
    pic.fill(roof, {0.92f, 0.36f, 0.34f}, 0.3f);
    pic.fill(Shapes::roundedBox({0, -0.52f}, 0.18f, 0.32f, 0.08f), {1.0f, 0.85f, 0.35f});
    return pic;
}

Picture chili(int size) {
    Picture pic(size);
    // The large growth of 0.14 turns a thin triangle into a plump pod. Pod and stem turn by the
    // same angle about the picture's centre, so they stay joined.
    Shape pod = Shapes::rotate(
        Shapes::inflate(Shapes::polygon({{-0.22f, 0.45f}, {0.22f, 0.45f}, {0.04f, -0.80f}}), 0.14f),
        -25);
    Shape stem = Shapes::rotate(Shapes::roundedBox({0.0f, 0.70f}, 0.07f, 0.18f, 0.05f), -25);
    pic.outline(Shapes::unite(pod, stem), kLine, kInk);
    pic.fill(pod, {0.95f, 0.22f, 0.18f}, 0.3f);
    pic.fill(stem, {0.30f, 0.70f, 0.30f});
    pic.fill(Shapes::circle({-0.12f, 0.28f}, 0.09f), kShine);
    return pic;
}

Picture magnet(int size) {
    Picture pic(size);
    Shape ring =
        Shapes::subtract(Shapes::circle({0, 0.05f}, 0.72f), Shapes::circle({0, 0.05f}, 0.36f));
    Shape lowerHalf = Shapes::polygon({{-1, 0.05f}, {1, 0.05f}, {1, -1}, {-1, -1}});
    Shape arch = Shapes::subtract(ring, lowerHalf);
    // The legs are centred at 0.54, midway between the radii 0.36 and 0.72, and are as wide as the
    // ring, so they continue the arch without a step. They have to change along with those radii.
    Shape legs = Shapes::unite(Shapes::roundedBox({-0.54f, -0.30f}, 0.18f, 0.36f, 0.02f),
                               Shapes::roundedBox({0.54f, -0.30f}, 0.18f, 0.36f, 0.02f));
    Shape tips = Shapes::unite(Shapes::roundedBox({-0.54f, -0.56f}, 0.18f, 0.12f, 0.02f),
                               Shapes::roundedBox({0.54f, -0.56f}, 0.18f, 0.12f, 0.02f));
    Shape shape = Shapes::unite(arch, legs);
    pic.outline(shape, kLine, kInk);
    pic.fill(shape, {0.92f, 0.25f, 0.28f}, 0.3f);
    pic.fill(tips, {0.85f, 0.87f, 0.92f}, 0.2f);
    return pic;
}

// An enemy's face for its indicator: the warm red head with angry brows.
Picture enemy(int size) {
    Picture pic(size);
    Shape head = Shapes::circle({0, -0.04f}, 0.82f);
    pic.outline(head, kLine, kInk);
    pic.fill(head, {0.86f, 0.32f, 0.42f}, 0.3f);
    pic.fill(Shapes::circle({-0.30f, 0.02f}, 0.13f), kInk);
    pic.fill(Shapes::circle({0.30f, 0.02f}, 0.13f), kInk);
    // The turn is about the picture's centre, not the brow's own, so the brow also moves, from
    // (-0.30, 0.30) to about (-0.18, 0.38). Its inner end drops, which gives the angry look; the
    // other brow mirrors it.
    pic.fill(Shapes::rotate(Shapes::roundedBox({-0.30f, 0.30f}, 0.22f, 0.05f, 0.04f), -20), kInk);
    pic.fill(Shapes::rotate(Shapes::roundedBox({0.30f, 0.30f}, 0.22f, 0.05f, 0.04f), 20), kInk);
    pic.fill(Shapes::roundedBox({0, -0.40f}, 0.24f, 0.05f, 0.05f), kInk);
    return pic;
}

// A cage's indicator: a domed cage of steel bars with a captive's yellow head
// waiting behind them.
Picture cage(int size) {
    Picture pic(size);
    Shape body = Shapes::roundedBox({0, -0.22f}, 0.72f, 0.52f, 0.06f);
    Shape dome = Shapes::subtract(Shapes::circle({0, 0.26f}, 0.52f),
                                  Shapes::polygon({{-1, 0.26f}, {1, 0.26f}, {1, -1}, {-1, -1}}));
    Shape knob = Shapes::circle({0, 0.84f}, 0.10f);
    Shape base = Shapes::roundedBox({0, -0.76f}, 0.82f, 0.12f, 0.05f);
    // One outline for the whole silhouette goes at the very back; the steel and the base get
    // thinner ones of their own later, because they are drawn over the captive.
    pic.outline(Shapes::unite(Shapes::unite(body, dome), Shapes::unite(knob, base)), kLine, kInk);
    pic.fill(Shapes::unite(body, dome), {0.80f, 0.90f, 1.0f}, 0.25f);
    // The captive behind the bars.
    Shape head = Shapes::circle({0, -0.26f}, 0.42f);
    pic.fill(head, {1.0f, 0.80f, 0.30f}, 0.3f);
    pic.fill(Shapes::circle({-0.18f, -0.20f}, 0.08f), kInk);
    pic.fill(Shapes::circle({0.18f, -0.20f}, 0.08f), kInk);
    pic.fill(Shapes::circle({-0.18f, -0.44f}, 0.07f), {1.0f, 0.55f, 0.62f});
    pic.fill(Shapes::circle({0.18f, -0.44f}, 0.07f), {1.0f, 0.55f, 0.62f});
    // The bars, rails and dome band in front, between the captive's eyes.
    Shape bars = Shapes::roundedBox({0, -0.22f}, 0.06f, 0.52f, 0.03f);
    // With the middle bar these leave openings from 0.06 to 0.34 on each side. The eyes span 0.10
    // to 0.26, so they stay visible even beside the bars' outlines.
    for (float x : {-0.40f, 0.40f})
        bars = Shapes::unite(bars, Shapes::roundedBox({x, -0.22f}, 0.06f, 0.52f, 0.03f));
    Shape band = Shapes::subtract(dome, Shapes::circle({0, 0.26f}, 0.38f));
    Shape rail = Shapes::roundedBox({0, 0.26f}, 0.74f, 0.08f, 0.04f);
    Shape steel = Shapes::unite(Shapes::unite(bars, band), Shapes::unite(rail, knob));
    pic.outline(steel, 0.035f, kInk);
    pic.fill(steel, {0.62f, 0.68f, 0.82f}, 0.3f);
    // Drawn last so that the base covers the lower ends of the bars.
    pic.outline(base, 0.035f, kInk);
    pic.fill(base, {0.45f, 0.50f, 0.64f}, 0.3f);
    return pic;
}

}  // namespace

// The list is built on the first call and the same one is returned afterwards, so references to
// its icons stay valid. Names have to be unique, since two equal ones would write to the same
// file.
const std::vector<Icon>& IconCatalogue::all() {
    static const std::vector<Icon> icons = {
        {"heart", heart},     {"coin", coin},       {"key", key},   {"hand", hand},
        {"arrow", arrow},     {"ring", ring},       {"knob", knob}, {"question", question},
        {"exclaim", exclaim}, {"captive", captive},
        {"arrow-collect", arrowCollect}, {"arrow-enemy", arrowEnemy}, {"frame", frame},
        {"house", house},     {"chili", chili},     {"magnet", magnet}, {"enemy", enemy},
        {"cage", cage},
    };
    return icons;
}

// Only puts the path together, for example out/UI/Icons/heart.png; creating the folders is left to
// the caller.
std::filesystem::path IconCatalogue::fileFor(const std::filesystem::path& out, const Icon& icon) {
    return out / "UI" / "Icons" / (icon.name + ".png");
}

}  // namespace icons
