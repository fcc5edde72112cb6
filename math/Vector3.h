#pragma once

namespace Math {

struct Matrix4;

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Component i: 0 x, 1 y, any other z.
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    Vector3 cross(const Vector3& o) const;
    float dot(const Vector3& o) const;
    // Exactly 0 for the zero vector.
    float length() const;
    // The length of other - this.
    float distance(const Vector3& other) const;
    // Scales the vector to unit length in place; a zero vector stays as it is.
    Vector3& normalize();

    // Matrix4::transformPoint with the arguments the other way round.
    static Vector3 transform(const Vector3& point, const Matrix4& matrix);
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

} // namespace Math
