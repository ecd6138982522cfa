#pragma once

#include <cmath>

// Heading, pitch and bank in radians. The rotation they stand for is
// RotY(-heading) * RotX(pitch) * RotZ(-bank) (see zq_OrthoMatrix::setEulerRotation).
struct zq_Angle {
    double heading = 0.0;
    double pitch = 0.0;
    double bank = 0.0;

    zq_Angle() = default;
    zq_Angle(double newHeading, double newPitch, double newBank)
        : heading(newHeading), pitch(newPitch), bank(newBank) {}

    void set(double newHeading, double newPitch, double newBank) {
        heading = newHeading;
        pitch = newPitch;
        bank = newBank;
    }
    bool isFinite() const {
        return std::isfinite(heading) && std::isfinite(pitch) && std::isfinite(bank);
    }

    // Hands "Angle = (h, p, b)" to the error facility as zq_Angle::Print, number 1.
    void Print() const;
    // Hands "Angle(tag) = (h, p, b)\n" (six decimals) to the error facility, number 2.
    void Print(const char* tag) const;
};
