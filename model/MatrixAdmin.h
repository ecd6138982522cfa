#pragma once

#include "math/Angle.h"
#include "math/Matrix.h"
#include "math/Vector.h"
#include "shape/BaseObject.h"

// Smallest accepted absolute scale; also the threshold of the degenerate atan2 cases.
inline constexpr double zq_MinimumScale = 1e-8;
// Largest accepted |upvec . vec|: an up direction closer to the line of sight is refused.
inline constexpr double zq_MaximumUpvecAlignment = 0.99999999;

// The position, orientation and scale of one object, and the matrices derived from them.
// gl... operations take global (parent) coordinates, lo... operations the object's own frame.
// The orientation is kept both as the unit vectors vec (line of sight) and upvec and as an
// angle; after every operation the base matrix is T(position) * R(angle). Failing operations
// report through the error facility, return false and change nothing. A NaN or infinity, in an
// argument or in the result, is refused like the operation's zero vector or zero scale; where an
// operation has no such refusal it reports "Undefined Value Error." (number 1, or 3 for the
// rotations), so that no undefined value is ever stored.
class zq_MatrixAdmin : public zq_BaseObject {
public:
    explicit zq_MatrixAdmin(zq_ObjectType type = ZQ_TYPE_NONE);
    virtual ~zq_MatrixAdmin() = default;

    // Position.
    bool glMoveTo(const zq_Vector& position);
    bool glMoveTo(double x, double y, double z);
    bool glTranslate(const zq_Vector& offset);
    bool glTranslate(double x, double y, double z);
    // Moves along the object's own axes; scale does not apply.
    bool loTranslate(const zq_Vector& offset);
    bool loTranslate(double x, double y, double z);

    // Orientation.
    bool glAngle(const zq_Angle& angle);
    bool glAngle(double heading, double pitch, double bank);
    // Turns by the given angle relative to the current orientation.
    bool loAngle(const zq_Angle& angle);
    bool loAngle(double heading, double pitch, double bank);
    // The line of sight; the stored up direction is kept as it is.
    bool glVec(zq_Vector direction);
    bool glVec(double x, double y, double z);
    // Refused for a zero direction or one (nearly) parallel to the line of sight.
    bool glUpvec(zq_Vector direction);
    bool glUpvec(double x, double y, double z);
    bool loUpvec(const zq_Vector& direction);
    bool loUpvec(double x, double y, double z);
    // Looks at a point (global, or local to the object); the bank is kept.
    bool glFocus(const zq_Vector& point);
    bool glFocus(double x, double y, double z);
    bool loFocus(const zq_Vector& point);
    bool loFocus(double x, double y, double z);

    // Rotations by `angle` (radians, right-handed) about an axis through `origin`, or about
    // the line from a to b (counter-clockwise seen from b). Without "WithVec" only the
    // position moves; with it the orientation turns as well.
    bool glRotate(const zq_Vector& origin, zq_Axis axis, double angle);
    bool glRotate(double x, double y, double z, zq_Axis axis, double angle);
    bool glRotate(const zq_Vector& a, const zq_Vector& b, double angle);
    bool glRotate(double ax, double ay, double az, double bx, double by, double bz, double angle);
    bool loRotate(const zq_Vector& origin, zq_Axis axis, double angle);
    bool loRotate(double x, double y, double z, zq_Axis axis, double angle);
    bool loRotate(const zq_Vector& a, const zq_Vector& b, double angle);
    bool loRotate(double ax, double ay, double az, double bx, double by, double bz, double angle);
    bool glRotateWithVec(const zq_Vector& origin, zq_Axis axis, double angle);
    bool glRotateWithVec(double x, double y, double z, zq_Axis axis, double angle);
    bool glRotateWithVec(const zq_Vector& a, const zq_Vector& b, double angle);
    bool glRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                         double angle);
    bool loRotateWithVec(const zq_Vector& origin, zq_Axis axis, double angle);
    bool loRotateWithVec(double x, double y, double z, zq_Axis axis, double angle);
    bool loRotateWithVec(const zq_Vector& a, const zq_Vector& b, double angle);
    bool loRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                         double angle);

    // Scale: the uniform scale, one axis scale (axis 0, 1, 2), or the three axis scales; the
    // prd forms multiply. Refused when a resulting absolute scale is below 1e-8.
    bool setScale(double scale);
    bool setScale(double scale, int axis);
    bool setScale(double x, double y, double z);
    bool prdScale(double factor);
    bool prdScale(double factor, int axis);
    bool prdScale(double x, double y, double z);

    zq_Vector getPosition() const { return position.getVector(); }
    zq_Vector getVec() const { return vec.getVector(); }
    zq_Vector getUpvec() const { return upvec.getVector(); }
    zq_Angle getAngle() const { return angle; }
    double getScale() const { return scale; }
    // The x, y or z scale for 0, 1, 2; 0 for any other axis.
    double getScale(int axis) const;
    bool getScaleMode() const { return scaleMode; }

    // T(position) * R(angle).
    const zq_OrthoMatrix& getBaseMatrix() const { return baseMatrix; }
    zq_OrthoMatrix getInvBaseMatrix() const { return baseMatrix.inverted(); }
    // The base matrix times the scale (when scale mode is on): local to parent coordinates.
    zq_Matrix getMatrix() const;
    zq_Matrix getInvMatrix() const;

    // Writes heading and pitch of a direction into `target` (bank untouched); a zero
    // direction reports "Zero Vector Error." and leaves `target` unchanged.
    bool VectorToHeadPitch(zq_Angle& target, const zq_Vector& direction) const;

protected:
    // Heading, pitch and bank that vec and upvec stand for.
    zq_Angle recoverAngle(const zq_HVector& lineOfSight, const zq_HVector& up) const;

private:
    // Sets vec and upvec from the angle.
    void vectorsFromAngle();
    // Rebuilds the base matrix, first recovering the angle from vec and upvec when asked.
    void rebuild(bool recover);
    // R(angle) * direction, taken from the base matrix's rotation block.
    zq_Vector rotated(const zq_Vector& direction) const;
    // T(a) * R(h, p, angle) * R(h, p, 0)^-1 * T(-a), with (h, p) the direction from a to b.
    zq_OrthoMatrix rotationAboutLine(const zq_Vector& a, const zq_Vector& b, double angle) const;
    bool moveTo(const char* method, const zq_Vector& newPosition);
    // Moves the position by transform and, when turn is given, turns vec and upvec by it; a
    // result that is not finite is reported (method, number, message) and changes nothing.
    bool applyRotation(const char* method, int number, const char* message,
                       const zq_OrthoMatrix& transform, const zq_OrthoMatrix* turn);
    bool rotateAboutLine(const char* method, int number, const zq_Vector& a, const zq_Vector& b,
                         double angle, bool local, bool withVec);
    bool acceptScales(const char* method, int number, double s, double x, double y, double z);

    zq_OrthoMatrix baseMatrix;
    zq_HVector position{zq_Vector(0.0, 0.0, 0.0), 1.0};
    zq_HVector vec{zq_Vector(0.0, 0.0, -1.0), 0.0};
    zq_HVector upvec{zq_Vector(0.0, 1.0, 0.0), 0.0};
    zq_Angle angle;
    double scale = 1.0;
    double xScale = 1.0;
    double yScale = 1.0;
    double zScale = 1.0;
    bool scaleMode = false;
};
