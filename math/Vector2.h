#pragma once

namespace Math {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Scales the vector to unit length in place; a zero vector stays as it is.
    Vector2& normalize();
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }

} // namespace Math
