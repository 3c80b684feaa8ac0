// The independent reader of the scene comparison: reads one VRML file with
// Coin3D and prints every triangle that Coin's callback action generates, in
// world coordinates, one "t x y z x y z x y z" line each, plus one
// "shape <type>" line per shape node traversed, followed by a "sides <both|
// ccw|cw>" line that says which faces of the shape Coin draws (both sides,
// or only the front of counterclockwise or clockwise faces: Coin culls the
// back faces where the shape hints give a solid shape type and a known
// vertex ordering), and one "l x y z x y z" line per line segment. Curved
// shapes are tessellated at Coin's finest complexity, which
// comes nearest their true surface, unless the file sets its own. Exit
// status 0 when the file was read, 1 when Coin refused it, 2 on a wrong
// command line.
#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/elements/SoShapeHintsElement.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>

#include <cstdio>

namespace {

void PrintPoint(SoCallbackAction* action, const SoPrimitiveVertex* vertex) {
    SbVec3f world;
    action->getModelMatrix().multVecMatrix(vertex->getPoint(), world);
    std::printf(" %.9g %.9g %.9g", world[0], world[1], world[2]);
}

void Triangle(void*, SoCallbackAction* action, const SoPrimitiveVertex* a,
              const SoPrimitiveVertex* b, const SoPrimitiveVertex* c) {
    std::printf("t");
    PrintPoint(action, a);
    PrintPoint(action, b);
    PrintPoint(action, c);
    std::printf("\n");
}

void Segment(void*, SoCallbackAction* action, const SoPrimitiveVertex* a,
             const SoPrimitiveVertex* b) {
    std::printf("l");
    PrintPoint(action, a);
    PrintPoint(action, b);
    std::printf("\n");
}

SoCallbackAction::Response Shape(void*, SoCallbackAction* action, const SoNode* node) {
    std::printf("shape %s\n", node->getTypeId().getName().getString());
    SoShapeHintsElement::VertexOrdering ordering;
    SoShapeHintsElement::ShapeType shapeType;
    SoShapeHintsElement::FaceType faceType;
    SoShapeHintsElement::get(action->getState(), ordering, shapeType, faceType);
    const char* sides = "both";
    if (ordering != SoShapeHintsElement::UNKNOWN_ORDERING &&
        shapeType == SoShapeHintsElement::SOLID) {
        sides = ordering == SoShapeHintsElement::CLOCKWISE ? "cw" : "ccw";
    }
    std::printf("sides %s\n", sides);
    return SoCallbackAction::CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s scene.wrl\n", argv[0]);
        return 2;
    }
    SoDB::init();
    SoInput input;
    if (!input.openFile(argv[1])) return 1;
    SoSeparator* scene = SoDB::readAll(&input);
    if (scene == nullptr) return 1;
    SoSeparator* root = new SoSeparator;
    root->ref();
    SoComplexity* complexity = new SoComplexity;
    complexity->value = 1.0f;
    root->addChild(complexity);
    root->addChild(scene);
    SoCallbackAction action;
    action.addPreCallback(SoShape::getClassTypeId(), Shape, nullptr);
    action.addTriangleCallback(SoShape::getClassTypeId(), Triangle, nullptr);
    action.addLineSegmentCallback(SoShape::getClassTypeId(), Segment, nullptr);
    action.apply(root);
    root->unref();
    return 0;
}
