/*
 * Keeps an object's placement: a position, an orientation held both as an angle and as a line of
 * sight with an up vector, and scales. A change is checked first, then stored, and then rebuild()
 * derives the rigid base matrix again, so a refused call returns false with the placement as it
 * was. Methods starting with gl take world coordinates, those starting with lo the object's own,
 * which they bring to the world through the current base matrix. The scales stay out of that
 * matrix and are multiplied in when the full matrix or its inverse is asked for.
 */
#include "model/MatrixAdmin.h"

#include "window/Report.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr const char* className = "zq_MatrixAdmin";
constexpr double halfPi = std::numbers::pi / 2.0;
constexpr const char* zeroVector = "Zero-Vector Defined.";
constexpr const char* zeroScale = "Zero Scale Error.";
// For operations that had nothing to refuse but a NaN or an infinity, in their arguments or in
// their result: those would spread through every matrix derived from the object.
constexpr const char* undefinedValue = "Undefined Value Error.";
// The error number of that report in the rotations, whose 1 and 2 belong to the line forms.
constexpr int undefinedRotation = 3;

void report(const char* method, int number, const char* message) {
    zq_ReportError(className, method, number, message);
}

zq_OrthoMatrix translation(const zq_Vector& offset) {
    zq_OrthoMatrix matrix;
    matrix.setTranslation(offset);
    return matrix;
}

zq_OrthoMatrix axisRotation(double angle, zq_Axis axis) {
    zq_OrthoMatrix matrix;
    matrix.setRotation(angle, axis);
    return matrix;
}

zq_OrthoMatrix eulerRotation(const zq_Angle& angle) {
    zq_OrthoMatrix matrix;
    matrix.setEulerRotation(angle);
    return matrix;
}

// The angle whose tangent is x / y, with the degenerate cases (|y| below 1e-8) fixed to
// 0 or a quarter turn so that a vector along an axis gives a stable answer.
double stableAtan2(double x, double y) {
    if (std::fabs(y) < zq_MinimumScale) {
        if (std::fabs(x) < zq_MinimumScale)
            return 0.0;
        return x > 0.0 ? halfPi : -halfPi;
    }
    return std::atan2(x, y);
}

// With w = 0 a matrix product turns the vector but does not add the translation.
zq_HVector direction(const zq_Vector& v) {
    return zq_HVector(v, 0.0);
}

bool outsideUnit(double value) {
    return value <= 1.0 - zq_VectorTolerance || value >= 1.0 + zq_VectorTolerance;
}

// Negative scales pass, since the magnitude is what counts; zero, tiny, NaN and infinite ones do
// not.
bool validScale(double value) {
    return std::isfinite(value) && std::fabs(value) >= zq_MinimumScale;
}

} // namespace

zq_MatrixAdmin::zq_MatrixAdmin(zq_ObjectType type) : zq_BaseObject(type) {
    // Derives the angle and the base matrix from the initial sight and up vectors, so that they
    // agree before the first change.
    rebuild(true);
}

// Heading 0 looks along -z and a quarter turn along +x: (0, 0, -1) gives heading 0 and pitch 0,
// (5, 0, 0) gives heading pi/2 and pitch 0. The bank in target is left alone, and on failure so is
// the rest, which recoverAngle and the focus methods build on.
bool zq_MatrixAdmin::VectorToHeadPitch(zq_Angle& target, const zq_Vector& direction) const {
    zq_Vector unit = direction;
    if (!unit.normalize()) {
        report("VectorToHeadPitch", 1, "Zero Vector Error.");
        return false;
    }
    // Rounding can leave |y| a hair above 1 after normalising; asin would give NaN.
    target.pitch = std::asin(std::clamp(unit.y, -1.0, 1.0));
    // With z near zero the heading can only be a quarter turn to either side, or 0 when x vanishes
    // too: looking straight up or down has no heading, and atan2 would make one out of rounding
    // noise.
    if (std::fabs(unit.z) < zq_MinimumScale)
        target.heading =
            std::fabs(unit.x) < zq_MinimumScale ? 0.0 : (unit.x > 0.0 ? halfPi : -halfPi);
    else
        target.heading = std::atan2(unit.x, -unit.z);
    return true;
}

// Finds the bank by undoing heading and pitch on the up vector and measuring how far the result
// leans from y towards x. Looking along -z with up (0, 1, 0) gives bank 0, with up (1, 0, 0) a
// quarter turn. The z component, which lies along the sight, is ignored, so up need not be
// perpendicular to it.
zq_Angle zq_MatrixAdmin::recoverAngle(const zq_HVector& lineOfSight, const zq_HVector& up) const {
    zq_Angle recovered = angle;
    VectorToHeadPitch(recovered, lineOfSight.getVector());
    // The right factor acts first: heading is undone before pitch, the reverse of the order in
    // which they build the orientation.
    const zq_OrthoMatrix unturn =
        axisRotation(-recovered.pitch, zq_X) * axisRotation(recovered.heading, zq_Y);
    const zq_HVector w = unturn * direction(up.getVector());
    recovered.bank = stableAtan2(w.x, w.y);
    return recovered;
}

// Reads the sight from the negated third column of the rotation and up from the second; a zero
// angle gives (0, 0, -1) and (0, 1, 0). Both come out as perpendicular unit vectors, whatever they
// were before.
void zq_MatrixAdmin::vectorsFromAngle() {
    const zq_OrthoMatrix r = eulerRotation(angle);
    vec.x = -r.m[2];
    vec.y = -r.m[6];
    vec.z = -r.m[10];
    upvec.x = r.m[1];
    upvec.y = r.m[5];
    upvec.z = r.m[9];
}

// Pass true when vec and upvec have changed and the angle must follow them, false when the angle
// already holds or only the position or the scales changed.
void zq_MatrixAdmin::rebuild(bool recover) {
    if (recover)
        angle = recoverAngle(vec, upvec);
    // T(position) * R(angle): the rotation block with the position as translation column.
    baseMatrix.setEulerRotation(angle);
    baseMatrix.m[3] = position.x;
    baseMatrix.m[7] = position.y;
    baseMatrix.m[11] = position.z;
}

// Takes a direction from the object's axes to the world's with the rotation block alone: neither
// position nor scale enters. Callers must use it before rebuild() replaces the matrix.
zq_Vector zq_MatrixAdmin::rotated(const zq_Vector& d) const {
    const double* m = baseMatrix.m;
    return {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
            m[8] * d.x + m[9] * d.y + m[10] * d.z};
}

// The check is on the final position, so a finite offset whose sum overflows is refused too. The
// caller's name is passed in for the report.
bool zq_MatrixAdmin::moveTo(const char* method, const zq_Vector& newPosition) {
    if (!newPosition.isFinite()) {
        report(method, 1, undefinedValue);
        return false;
    }
    // Assigning a plain vector also sets w to 1, which a position needs.
    position = newPosition;
    rebuild(false);
    return true;
}

bool zq_MatrixAdmin::glMoveTo(const zq_Vector& newPosition) {
    return moveTo("glMoveTo", newPosition);
}

bool zq_MatrixAdmin::glMoveTo(double x, double y, double z) {
    return glMoveTo(zq_Vector(x, y, z));
}

bool zq_MatrixAdmin::glTranslate(const zq_Vector& offset) {
    return moveTo("glTranslate", position.getVector() + offset);
}

bool zq_MatrixAdmin::glTranslate(double x, double y, double z) {
    return glTranslate(zq_Vector(x, y, z));
}

bool zq_MatrixAdmin::loTranslate(const zq_Vector& offset) {
    // The offset is turned but not scaled: (0, 0, -1) moves the object one unit along its line of
    // sight even at scale 2.
    return moveTo("loTranslate", position.getVector() + rotated(offset));
}

bool zq_MatrixAdmin::loTranslate(double x, double y, double z) {
    return loTranslate(zq_Vector(x, y, z));
}

bool zq_MatrixAdmin::glAngle(const zq_Angle& newAngle) {
    if (!newAngle.isFinite()) {
        report("glAngle", 1, undefinedValue);
        return false;
    }
    angle = newAngle;
    vectorsFromAngle();
    // Keeps the angle as it was given. Recovering it from the vectors could yield another triple
    // for the same orientation, since asin confines the pitch to a quarter turn either way.
    rebuild(false);
    return true;
}

bool zq_MatrixAdmin::glAngle(double heading, double pitch, double bank) {
    return glAngle(zq_Angle(heading, pitch, bank));
}

// Adds a turn in the object's own frame: the sight and up that the turn alone would give are read
// in local axes, then carried to the world by the present orientation. The new angle is recovered
// from the two vectors, because Euler angles cannot simply be added.
bool zq_MatrixAdmin::loAngle(const zq_Angle& turn) {
    if (!turn.isFinite()) {
        report("loAngle", 1, undefinedValue);
        return false;
    }
    const zq_OrthoMatrix local = eulerRotation(turn);
    const zq_Vector localSight(-local.m[2], -local.m[6], -local.m[10]);
    const zq_Vector localUp(local.m[1], local.m[5], local.m[9]);
    // Assigning through the base class leaves w as it is; assigning to the zq_HVector itself would
    // set w to 1 and turn the direction into a position.
    static_cast<zq_Vector&>(vec) = rotated(localSight);
    static_cast<zq_Vector&>(upvec) = rotated(localUp);
    rebuild(true);
    return true;
}

bool zq_MatrixAdmin::loAngle(double heading, double pitch, double bank) {
    return loAngle(zq_Angle(heading, pitch, bank));
}

bool zq_MatrixAdmin::glVec(zq_Vector direction) {
    if (!direction.normalize()) {
        report("glVec", 1, zeroVector);
        return false;
    }
    static_cast<zq_Vector&>(vec) = direction;
    // The up vector stays as stored, even if it is no longer perpendicular to the new sight;
    // recoverAngle takes the bank from its perpendicular part. If the two are parallel, no such
    // part is left and the bank becomes 0.
    rebuild(true);
    return true;
}

bool zq_MatrixAdmin::glVec(double x, double y, double z) {
    return glVec(zq_Vector(x, y, z));
}

bool zq_MatrixAdmin::glUpvec(zq_Vector direction) {
    if (!direction.normalize()) {
        report("glUpvec", 1, zeroVector);
        return false;
    }
    // Both vectors have unit length, so the product is the cosine of the angle between them; the
    // absolute value catches opposite directions as well. An up vector along the sight would not
    // determine a bank.
    if (std::fabs(direction * vec.getVector()) > zq_MaximumUpvecAlignment) {
        report("glUpvec", 2, "Up Vector Parallel Error.");
        return false;
    }
    static_cast<zq_Vector&>(upvec) = direction;
    rebuild(true);
    return true;
}

bool zq_MatrixAdmin::glUpvec(double x, double y, double z) {
    return glUpvec(zq_Vector(x, y, z));
}

bool zq_MatrixAdmin::loUpvec(const zq_Vector& localDirection) {
    zq_Vector direction = rotated(localDirection);
    // Normalising after the rotation refuses zero, NaN and infinite input in one test and makes
    // the product below a cosine.
    if (!direction.normalize()) {
        report("loUpvec", 1, "UpVector Undefined Error.");
        return false;
    }
    if (std::fabs(direction * vec.getVector()) > zq_MaximumUpvecAlignment) {
        report("loUpvec", 2, "Up Vector Parallel Error.");
        return false;
    }
    static_cast<zq_Vector&>(upvec) = direction;
    rebuild(true);
    return true;
}

bool zq_MatrixAdmin::loUpvec(double x, double y, double z) {
    return loUpvec(zq_Vector(x, y, z));
}

bool zq_MatrixAdmin::glFocus(const zq_Vector& point) {
    const zq_Vector toPoint = point - position.getVector();
    // Refused as a zero direction is: a NaN or infinite one has no heading either.
    if (zq_Vector unit = toPoint; !unit.normalize()) {
        report("glFocus", 1, zeroVector);
        return false;
    }
    // Replaces heading and pitch but keeps the bank. The vectors must then be rebuilt from the
    // angle before rebuild(true) reads them, or it would recover the old orientation.
    VectorToHeadPitch(angle, toPoint);
    vectorsFromAngle();
    rebuild(true);
    return true;
}

bool zq_MatrixAdmin::glFocus(double x, double y, double z) {
    return glFocus(zq_Vector(x, y, z));
}

bool zq_MatrixAdmin::loFocus(const zq_Vector& point) {
    // isZero() is false for NaN, so finiteness needs its own test. Points closer than 1e-6 to the
    // object's origin count as zero.
    if (point.isZero() || !point.isFinite()) {
        report("loFocus", 1, zeroVector);
        return false;
    }
    // A local point is already measured from the object, so unlike in glFocus no position is
    // subtracted.
    zq_Vector toPoint = rotated(point);
    if (!toPoint.normalize()) {
        report("loFocus", 2, "Vector Undefined Error.");
        return false;
    }
    VectorToHeadPitch(angle, toPoint);
    vectorsFromAngle();
    rebuild(true);
    return true;
}

bool zq_MatrixAdmin::loFocus(double x, double y, double z) {
    return loFocus(zq_Vector(x, y, z));
}

// Rotates about the line through a and b. The two Euler rotations differ only in bank, so their
// product first brings the line onto the axis of bank, turns there and brings it back; with turn 0
// they cancel. The outer translations put a at the origin meanwhile, so points on the line stay
// where they are. The caller must have made sure that a and b differ.
zq_OrthoMatrix zq_MatrixAdmin::rotationAboutLine(const zq_Vector& a, const zq_Vector& b,
                                                 double turn) const {
    zq_Angle line;
    VectorToHeadPitch(line, b - a);
    const zq_OrthoMatrix turned = eulerRotation(zq_Angle(line.heading, line.pitch, turn));
    const zq_OrthoMatrix unturned =
        eulerRotation(zq_Angle(line.heading, line.pitch, 0.0)).inverted();
    return translation(a) * turned * unturned * translation(-a);
}

// Moves the position by transform and, when turn is given, turns sight and up by it; a null turn
// lets the object orbit without changing its orientation. All results are computed and checked
// before the first one is stored, so an overflow leaves the object unchanged.
bool zq_MatrixAdmin::applyRotation(const char* method, int number, const char* message,
                                   const zq_OrthoMatrix& transform, const zq_OrthoMatrix* turn) {
    const zq_Vector newPosition = (transform * zq_HVector(position.getVector(), 1.0)).getVector();
    zq_Vector newVec = vec.getVector();
    zq_Vector newUpvec = upvec.getVector();
    if (turn) {
        newVec = (*turn * direction(newVec)).getVector();
        newUpvec = (*turn * direction(newUpvec)).getVector();
    }
    if (!newPosition.isFinite() || !newVec.isFinite() || !newUpvec.isFinite()) {
        report(method, number, message);
        return false;
    }
    position = newPosition;
    if (!turn) {
        // Orientation is unchanged, so the angle need not be recovered.
        rebuild(false);
        return true;
    }
    static_cast<zq_Vector&>(vec) = newVec;
    static_cast<zq_Vector&>(upvec) = newUpvec;
    rebuild(true);
    return true;
}

// Common to all rotations about a line through two points. The number passed in belongs to an
// undefined line; a result that is not finite is reported under undefinedRotation instead.
bool zq_MatrixAdmin::rotateAboutLine(const char* method, int number, const zq_Vector& a,
                                     const zq_Vector& b, double turn, bool local, bool withVec) {
    // A line of NaN or infinite points, or an undefined angle, is refused as one of equal
    // points is.
    if (zq_Vector line = b - a;
        !a.isFinite() || !b.isFinite() || !std::isfinite(turn) || !line.normalize()) {
        report(method, number, zeroVector);
        return false;
    }
    zq_OrthoMatrix transform = rotationAboutLine(a, b, turn);
    // The points are local here, so the transform is wrapped: the world is taken into the object's
    // frame, turned there and taken back. The inverse base matrix sends the position to the local
    // origin, where scales make no difference.
    if (local) {
        const zq_OrthoMatrix inverseBase = getInvBaseMatrix();
        // The same transform also turns the sight and up vectors, so the scales must stay out of
        // it; they would change the vectors' lengths.
        if (withVec)
            transform = baseMatrix * transform * inverseBase;
        else
            transform = getMatrix() * transform * inverseBase;
    }
    return applyRotation(method, undefinedRotation, undefinedValue, transform,
                         withVec ? &transform : nullptr);
}

// Moves the object around an axis through origin while it keeps facing the same way. There is no
// line to refuse, so the check of the result in applyRotation also covers bad arguments.
bool zq_MatrixAdmin::glRotate(const zq_Vector& origin, zq_Axis axis, double turn) {
    return applyRotation("glRotate", undefinedRotation, undefinedValue,
                         translation(origin) * axisRotation(turn, axis) * translation(-origin),
                         nullptr);
}

bool zq_MatrixAdmin::glRotate(double x, double y, double z, zq_Axis axis, double turn) {
    return glRotate(zq_Vector(x, y, z), axis, turn);
}

bool zq_MatrixAdmin::glRotate(const zq_Vector& a, const zq_Vector& b, double turn) {
    return rotateAboutLine("glRotate", 1, a, b, turn, false, false);
}

bool zq_MatrixAdmin::glRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double turn) {
    return rotateAboutLine("glRotate", 2, zq_Vector(ax, ay, az), zq_Vector(bx, by, bz), turn, false,
                           false);
}

bool zq_MatrixAdmin::loRotate(const zq_Vector& origin, zq_Axis axis, double turn) {
    // The origin is in scaled local coordinates: at scale 2, (1, 0, 0) lies two units from the
    // object.
    return applyRotation("loRotate", undefinedRotation, undefinedValue,
                         getMatrix() * translation(origin) * axisRotation(turn, axis) *
                             translation(-origin) * getInvMatrix(),
                         nullptr);
}

bool zq_MatrixAdmin::loRotate(double x, double y, double z, zq_Axis axis, double turn) {
    return loRotate(zq_Vector(x, y, z), axis, turn);
}

bool zq_MatrixAdmin::loRotate(const zq_Vector& a, const zq_Vector& b, double turn) {
    return rotateAboutLine("loRotate", 1, a, b, turn, true, false);
}

bool zq_MatrixAdmin::loRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double turn) {
    return rotateAboutLine("loRotate", 2, zq_Vector(ax, ay, az), zq_Vector(bx, by, bz), turn, true,
                           false);
}

bool zq_MatrixAdmin::glRotateWithVec(const zq_Vector& origin, zq_Axis axis, double turn) {
    const zq_OrthoMatrix rotation = axisRotation(turn, axis);
    // The pure rotation is enough for the directions, while the position needs the shift to origin
    // and back.
    return applyRotation("glRotateWithVec", undefinedRotation, undefinedValue,
                         translation(origin) * rotation * translation(-origin), &rotation);
}

bool zq_MatrixAdmin::glRotateWithVec(double x, double y, double z, zq_Axis axis, double turn) {
    return glRotateWithVec(zq_Vector(x, y, z), axis, turn);
}

bool zq_MatrixAdmin::glRotateWithVec(const zq_Vector& a, const zq_Vector& b, double turn) {
    return rotateAboutLine("glRotateWithVec", 1, a, b, turn, false, true);
}

bool zq_MatrixAdmin::glRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double turn) {
    return rotateAboutLine("glRotateWithVec", 2, zq_Vector(ax, ay, az), zq_Vector(bx, by, bz), turn,
                           false, true);
}

bool zq_MatrixAdmin::loRotateWithVec(const zq_Vector& origin, zq_Axis axis, double turn) {
    // Uses the base matrix on both sides, so the origin is in unscaled local units: at scale 2,
    // (1, 0, 0) still lies one unit from the object, unlike in loRotate.
    const zq_OrthoMatrix transform = baseMatrix * translation(origin) * axisRotation(turn, axis) *
                                     translation(-origin) * getInvBaseMatrix();
    return applyRotation("loRotateWithVec", undefinedRotation, undefinedValue, transform,
                         &transform);
}

bool zq_MatrixAdmin::loRotateWithVec(double x, double y, double z, zq_Axis axis, double turn) {
    return loRotateWithVec(zq_Vector(x, y, z), axis, turn);
}

bool zq_MatrixAdmin::loRotateWithVec(const zq_Vector& a, const zq_Vector& b, double turn) {
    return rotateAboutLine("loRotateWithVec", 1, a, b, turn, true, true);
}

bool zq_MatrixAdmin::loRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double turn) {
    return rotateAboutLine("loRotateWithVec", 2, zq_Vector(ax, ay, az), zq_Vector(bx, by, bz), turn,
                           true, true);
}

// The scale setters all store through here, so the four values change together or not at all.
bool zq_MatrixAdmin::acceptScales(const char* method, int number, double s, double x, double y,
                                  double z) {
    // The matrix carries the products; one that overflows is refused like a zero scale.
    if (!validScale(s) || !validScale(x) || !validScale(y) || !validScale(z) ||
        !std::isfinite(s * x) || !std::isfinite(s * y) || !std::isfinite(s * z)) {
        report(method, number, zeroScale);
        return false;
    }
    scale = s;
    xScale = x;
    yScale = y;
    zScale = z;
    // False when all four scales are 1 within the tolerance; getMatrix and getInvMatrix then skip
    // the multiplication. The factors are tested one by one, so 2 with axis scales of 0.5 still
    // counts as scaled.
    scaleMode =
        outsideUnit(scale) || outsideUnit(xScale) || outsideUnit(yScale) || outsideUnit(zScale);
    rebuild(false);
    return true;
}

namespace {
// The three axis scales with one of them replaced; false for an axis other than 0, 1, 2.
bool withAxis(double x, double y, double z, int axis, double value, double (&result)[3]) {
    result[0] = x;
    result[1] = y;
    result[2] = z;
    // Checked before the array is indexed.
    if (axis < 0 || axis > 2)
        return false;
    result[axis] = value;
    return true;
}
} // namespace

// Replaces the overall scale; the axis scales stay and multiply with it.
bool zq_MatrixAdmin::setScale(double s) {
    return acceptScales("setScale", 1, s, xScale, yScale, zScale);
}

bool zq_MatrixAdmin::setScale(double s, int axis) {
    // The value is tested before the axis, so a bad scale is reported whatever the axis is, while
    // a good one with an unknown axis returns false without a report.
    if (!validScale(s)) {
        report("setScale", 2, zeroScale);
        return false;
    }
    double axes[3];
    if (!withAxis(xScale, yScale, zScale, axis, s, axes))
        return false;
    return acceptScales("setScale", 2, scale, axes[0], axes[1], axes[2]);
}

bool zq_MatrixAdmin::setScale(double x, double y, double z) {
    if (!validScale(x) || !validScale(y) || !validScale(z)) {
        report("setScale", 3, zeroScale);
        return false;
    }
    return acceptScales("setScale", 3, scale, x, y, z);
}

// The product is what gets checked, not the factor: 1e-9 is accepted at scale 100, where it gives
// 1e-7, but refused at scale 1.
bool zq_MatrixAdmin::prdScale(double factor) {
    return acceptScales("prdScale", 1, scale * factor, xScale, yScale, zScale);
}

bool zq_MatrixAdmin::prdScale(double factor, int axis) {
    // Must come before getScale, whose 0.0 for an unknown axis would be reported as a zero scale.
    if (axis < 0 || axis > 2)
        return false;
    const double product = getScale(axis) * factor;
    if (!validScale(product)) {
        report("prdScale", 2, zeroScale);
        return false;
    }
    double axes[3];
    // The result can be ignored, as the axis was checked above.
    withAxis(xScale, yScale, zScale, axis, product, axes);
    return acceptScales("prdScale", 2, scale, axes[0], axes[1], axes[2]);
}

bool zq_MatrixAdmin::prdScale(double x, double y, double z) {
    const double px = xScale * x;
    const double py = yScale * y;
    const double pz = zScale * z;
    if (!validScale(px) || !validScale(py) || !validScale(pz)) {
        report("prdScale", 3, zeroScale);
        return false;
    }
    return acceptScales("prdScale", 3, scale, px, py, pz);
}

double zq_MatrixAdmin::getScale(int axis) const {
    switch (axis) {
    case 0:
        return xScale;
    case 1:
        return yScale;
    case 2:
        return zScale;
    default:
        // A value that validScale refuses, so it cannot be mistaken for an accepted scale.
        return 0.0;
    }
}

zq_Matrix zq_MatrixAdmin::getMatrix() const {
    zq_Matrix full(baseMatrix);
    if (!scaleMode)
        return full;
    // B * S scales the columns of the rotation block.
    const double factors[3] = {scale * xScale, scale * yScale, scale * zScale};
    // Leaves the fourth column alone, so the position is not scaled. Scale 2 with x scale 3
    // multiplies m[0], m[4] and m[8] by 6.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            full.m[4 * row + column] *= factors[column];
    return full;
}

zq_Matrix zq_MatrixAdmin::getInvMatrix() const {
    // (B * S)^-1 = S^-1 * B^-1: exact, and never singular since no scale is below 1e-8.
    zq_Matrix inverse(baseMatrix.inverted());
    if (!scaleMode)
        return inverse;
    const double factors[3] = {scale * xScale, scale * yScale, scale * zScale};
    // Dividing from the left works on rows, and the translation column belongs to them. For an
    // unturned object at (6, 0, 0) with scale 2 the offset -6 becomes -3, and the world point (6,
    // 0, 0) maps to 6 / 2 - 3 = 0.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            inverse.m[4 * row + column] /= factors[row];
    return inverse;
}
