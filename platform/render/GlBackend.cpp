// OpenGL 3.3 core drawing: instanced meshes, blob shadows, particles and the interface.
#include "platform/render/GlBackend.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace engine::gl {

namespace {

// Bumped whenever a context goes away, so GPU copies made in an old context are never used or freed.
uint32_t gGeneration = 1;
// True from a successful InitDevice until ShutdownDevice or process exit. The destructors of GPU
// copies test it, because GL calls need a living context.
bool gReady = false;

// The GPU side of a Mesh, held by the mesh's own gpu pointer and so freed when the last owner lets
// go. Names from an earlier generation are dropped without a GL call, since the same numbers may
// belong to other objects in the new context.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t generation = 0;
    ~GpuMesh() {
        if (generation != gGeneration || !gReady) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t generation = 0;
    ~GpuTexture() {
        if (generation == gGeneration && gReady) glDeleteTextures(1, &id);
    }
};

// Layout of the vertex buffer, 36 bytes a vertex. The attribute pointers in Upload and locations 0
// to 3 of the mesh shader must change together with it.
struct MeshVertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};

// Per-instance data, 80 bytes: four matrix columns and a colour, read as five vec4 at locations 4
// to 8. SetInstanceAttributes counts on there being no padding.
struct Instance {
    float model[16];
    float color[4];
};

// Uniform locations of a linked program. A name the program lacks stays -1, and GL ignores uniform
// calls on -1, so one struct serves the mesh and the interface shaders alike.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, tex = -1, lit = -1, lightDir = -1, lightColor = -1, ambient = -1, screen = -1, grey = -1, coverage = -1;
};

Program gMeshProgram, gUiProgram;
// The light sweep over an interface image (UiFlash materials).
struct FlashProgram {
    Program base;
    GLint box = -1, time = -1, lightColor = -1, power = -1, scale = -1, angle = -1, duration = -1, interval = -1, offsetX = -1;
} gUiFlashProgram;
GLuint gInstanceBuffer = 0;
GLuint gUiVao = 0, gUiVbo = 0, gUiIbo = 0;
GLuint gFbo = 0, gFboColor = 0, gFboDepth = 0;
int gFboW = 0, gFboH = 0;
// Shapes and images kept on the CPU side. They outlive ShutdownDevice, and Upload sends them again
// in the next context.
std::shared_ptr<Mesh> gShadowQuad, gParticleQuad;
std::shared_ptr<Texture> gShadowTexture, gParticleTexture;

// Normals are divided by the squared axis lengths before the matrix multiplies them. With a scale
// of (2, 1, 1) the normal (1, 1, 0) becomes (0.25, 1, 0) and then (0.5, 1, 0), which stays
// perpendicular to the stretched surface; the fragment shader normalizes it.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
    // Inverse-transpose of a rotation times a scale: divide by the squared axis lengths.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vColor = aColor * iColor;
    vUv = aUv;
}
)";

// uLightDir points the way the light travels, hence the minus sign. Back faces, seen on
// double-sided items, turn their normal towards the viewer so that they are lit from their own
// side. Lighting leaves alpha alone.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float d = max(dot(n, -uLightDir), 0.0);
        c.rgb *= uAmbient + uLightColor * d;
    }
    fragColor = c;
}
)";

// Interface positions are pixels with the origin at the bottom left: 0 maps to -1 and uScreen to
// +1, without a flip in y.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vPos;  // screen pixels (the light sweep's shader reads them)
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vPos = aPos;
}
)";

// Coverage is resolved before grey, as the raw texel of a one-byte texture would otherwise count
// as red. The vertex colour multiplies last, so a grey image still takes its tint.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uGrey;
uniform int uCoverage;  // a one-byte texture: white, its red channel the alpha (the glyph pages)
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    if (uGrey == 1) t.rgb = vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114)));
    fragColor = t * vColor;
}
)";

// The band of FlashBand::At (Material.cpp), per pixel of the image's screen box.
const char* kUiFlashFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vPos;
uniform sampler2D uTex;
uniform vec4 uBox;            // the image on the screen: x, y, width, height in pixels
uniform float uTime;          // seconds of real time
uniform vec4 _LightColor;
uniform float _LightPower;
uniform float _LightScale;
uniform float _LightAngle;    // degrees from the horizontal
uniform float _LightDuration;
uniform float _LightInterval;
uniform float _LightOffSetX;  // image widths
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uCoverage == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    vec4 c = t * vColor;
    float band = 0.0;
    vec2 size = uBox.zw;
    if (_LightDuration > 0.0 && size.x > 0.0 && size.y > 0.0) {
        float period = max(_LightInterval, _LightDuration);
        float phase = mod(max(uTime, 0.0), period);
        if (phase < _LightDuration) {
            float rad = radians(clamp(_LightAngle, 1.0, 179.0));
            float cotA = cos(rad) / sin(rad);
            float halfWidth = max(_LightScale, 0.0) * 0.075 * min(size.x, size.y) / sin(rad);
            vec2 p = vPos - uBox.xy;
            float s = p.x - p.y * cotA;
            float sMin = min(0.0, -size.y * cotA) - halfWidth;
            float sMax = max(size.x, size.x - size.y * cotA) + halfWidth;
            float centre = sMin + (sMax - sMin) * (phase / _LightDuration) + _LightOffSetX * size.x;
            float d = abs(s - centre) / max(halfWidth, 1e-4);
            if (d < 1.0) {
                float k = 1.0 - d;
                band = k * k * (3.0 - 2.0 * k);
            }
        }
    }
    c.rgb += _LightColor.rgb * (_LightColor.a * _LightPower * band * c.a);
    fragColor = c;
}
)";

// Returns 0 after logging when the shader does not compile; Link tests for that.
GLuint Compile(GLenum kind, const char* src) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 reads GLSL ES 3.00: the same shaders under its version line, with the precision it asks for.
    const char* body = std::strchr(src, '\n');
    // The version line must come first in a shader, so the desktop line is cut off up to its
    // newline and replaced instead of being preceded by another.
    const std::string es = std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") + (body ? body + 1 : src);
    // src now points into es, which therefore has to live until glShaderSource has copied the
    // text.
    src = es.c_str();
#endif
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        Log::Error("shader compile failed: {}", buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // An attached shader is only marked for deletion here and goes away together with its program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
        Log::Error("shader link failed: {}", buf);
        return false;
    }
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.tex = glGetUniformLocation(p.id, "uTex");
    p.lit = glGetUniformLocation(p.id, "uLit");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.screen = glGetUniformLocation(p.id, "uScreen");
    p.grey = glGetUniformLocation(p.id, "uGrey");
    p.coverage = glGetUniformLocation(p.id, "uCoverage");
    return true;
}

// Colour channel to byte, clamped and rounded to nearest: 0.5 gives 127.5 + 0.5 = 128, and values
// above 1 stay at 255 instead of wrapping.
uint8_t B(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Points the instance attributes of the bound vertex array at byteOffset in gInstanceBuffer.
// OpenGL 3.3 and ES 3.0 have no base instance for draws, so DrawItems moves these pointers to
// start a run in the middle of the buffer.
void SetInstanceAttributes(size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, gInstanceBuffer);
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(byteOffset + i * 16));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(4 + i, 1);
    }
}

// Returns the mesh's GPU copy, making or refreshing it when needed. A new version refills the
// existing buffers, while a new generation gets new names. It leaves vertex array 0 bound whenever
// it uploads, so callers bind the result afterwards.
GpuMesh* Upload(const Mesh& mesh) {
    auto* g = static_cast<GpuMesh*>(mesh.gpu.get());
    if (g && g->generation == gGeneration && mesh.gpuVersion == mesh.version()) return g;
    if (!g || g->generation != gGeneration) {
        auto fresh = std::make_shared<GpuMesh>();
        fresh->generation = gGeneration;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        g = fresh.get();
        // Replacing the pointer destroys a stale copy, whose destructor sees the old generation
        // and frees nothing.
        mesh.gpu = fresh;
    }
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    const auto& uv = mesh.uv();
    const auto& t = mesh.triangles();
    // Meshes built by code may come without normals: use face normals then.
    std::vector<Vector3> faceNormals;
    if (n.size() != v.size()) {
        faceNormals.assign(v.size(), Vector3(0));
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // The cross product is left unnormalized, so its length is twice the triangle's area
            // and larger triangles weigh more at a shared vertex.
            const Vector3 fn = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            for (int k = 0; k < 3; ++k) faceNormals[t[i + k]] += fn;
        }
        // Vertices used by no triangle, or whose normals cancel out, get straight up rather than a
        // division by zero.
        for (auto& fn : faceNormals) fn = glm::length(fn) > 1e-12f ? glm::normalize(fn) : Vector3(0, 1, 0);
    }
    const auto& normals = n.size() == v.size() ? n : faceNormals;
    std::vector<MeshVertex> data(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        MeshVertex& d = data[i];
        std::memcpy(d.pos, &v[i].x, sizeof d.pos);
        std::memcpy(d.normal, &normals[i].x, sizeof d.normal);
        // Colour and uv lists may be shorter than the vertices: missing colours are white, which
        // leaves the tint unchanged, and missing uvs are zero.
        const Color col = i < c.size() ? c[i] : Color(1, 1, 1, 1);
        d.color[0] = B(col.r);
        d.color[1] = B(col.g);
        d.color[2] = B(col.b);
        d.color[3] = B(col.a);
        d.uv[0] = i < uv.size() ? uv[i].x : 0.0f;
        d.uv[1] = i < uv.size() ? uv[i].y : 0.0f;
    }
    // The vertex array records the attribute pointers and the index buffer binding that follow, so
    // it must be bound before them and released after.
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(MeshVertex)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(uint32_t)), t.data(), GL_STATIC_DRAW);
    SetInstanceAttributes(0);
    glBindVertexArray(0);
    g->indexCount = static_cast<GLsizei>(t.size());
    mesh.gpuVersion = mesh.version();
    return g;
}

// Works like the mesh overload, by generation and version. When the copy is current it returns
// without binding anything, so callers bind the returned id themselves.
GLuint Upload(const Texture& tex) {
    auto* g = static_cast<GpuTexture*>(tex.gpu.get());
    if (g && g->generation == gGeneration && tex.gpuVersion == tex.version()) return g->id;
    if (!g || g->generation != gGeneration) {
        auto fresh = std::make_shared<GpuTexture>();
        fresh->generation = gGeneration;
        glGenTextures(1, &fresh->id);
        g = fresh.get();
        tex.gpu = fresh;
    }
    glBindTexture(GL_TEXTURE_2D, g->id);
    // Rows are tightly packed. Under GL's default alignment of 4, a one-byte texture 5 texels wide
    // would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage is one byte a texel on the GPU too (a glyph page: 1 MiB, not 4); the interface's
    // shaders read it as white at that alpha.
    if (tex.format() == TextureFormat::Coverage)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex.width(), tex.height(), 0, GL_RED, GL_UNSIGNED_BYTE, tex.pixels().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.pixels().data());
    // No mipmaps are made, so the minifying filter must be one without them; GL's default would
    // leave the texture incomplete.
    const GLint filter = tex.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    tex.gpuVersion = tex.version();
    // An image file's pixels live on in the GPU: the atlases' 16 MiB each need no second copy here.
    tex.ReleasePixelsKeptInFile();
    return g->id;
}

// A white disc whose alpha is full up to the radius hardness and falls smoothly to 0 at the edge.
// With hardness 0.25, a distance of 0.625 gives (1 - 0.625) / 0.75 = 0.5, which the smoothing
// keeps at 0.5. Texels are measured at their centres, so the disc is symmetric.
std::shared_ptr<Texture> RadialTexture(int size, float hardness) {
    auto t = std::make_shared<Texture>(size, size, Color(1, 1, 1, 0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The lower bound on the divisor keeps a hardness of 1 from dividing by zero.
            float a = std::clamp((1.0f - d) / std::max(1e-3f, 1.0f - hardness), 0.0f, 1.0f);
            a = a * a * (3 - 2 * a);
            t->SetPixel(x, y, Color(1, 1, 1, a));
        }
    return t;
}

// One thing to draw: a mesh at a world matrix with a colour.
struct Item {
    // Plain pointers that own nothing: mesh and texture must stay alive until DrawItems has run. A
    // null texture is drawn as white.
    const Mesh* mesh;
    const Texture* texture;
    bool lit;
    bool doubleSided;
    float depth;  // distance along the view, for transparent sorting
    Matrix4 model;
    Color color;
};

// The six clip planes in world space, read from the rows of the view-projection matrix; glm stores
// columns, hence the transpose. A point is inside where w + x, w - x and their y and z
// counterparts are not negative, so the plane normals point inwards.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& vp) {
        const glm::mat4 m = glm::transpose(vp);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        // Dividing by the normal's length turns the plane equation into a distance in world units,
        // which SphereVisible compares with a radius.
        for (auto& p : planes) p /= glm::length(Vector3(p));
    }
    // Rejects a sphere that lies wholly behind one plane. Near a corner it may accept one that is
    // just outside, which costs a draw but loses nothing visible.
    bool SphereVisible(const Vector3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(Vector3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Scratch lists, refilled for each camera and kept between frames to reuse their memory. Their
// contents are valid during one DrawCamera.
std::vector<Item> gOpaque, gTransparent;
std::vector<Instance> gInstances;

void ToInstance(const Item& it, Instance& out) {
    std::memcpy(out.model, &it.model[0][0], sizeof out.model);
    out.color[0] = it.color.r;
    out.color[1] = it.color.g;
    out.color[2] = it.color.b;
    out.color[3] = it.color.a;
}

// Must compare whatever DrawItems sets once per run. Matrix and colour may differ, since they
// travel per instance.
bool SameBatch(const Item& a, const Item& b) {
    return a.mesh == b.mesh && a.texture == b.texture && a.lit == b.lit && a.doubleSided == b.doubleSided;
}

// Draws items [0, n) in runs of the same mesh, texture and shading, one instanced call per run.
void DrawItems(const std::vector<Item>& items, FrameStats& stats) {
    if (items.empty()) return;
    gInstances.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) ToInstance(items[i], gInstances[i]);
    glBindBuffer(GL_ARRAY_BUFFER, gInstanceBuffer);
    // Passing null first gives the buffer fresh storage, so the driver need not wait for earlier
    // draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gInstances.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(gInstances.size() * sizeof(Instance)), gInstances.data());
    size_t start = 0;
    // Only neighbours are joined, so the order given is kept. Items A A B A make three calls of 2,
    // 1 and 1 instances, starting at bytes 0, 160 and 240.
    while (start < items.size()) {
        size_t end = start + 1;
        while (end < items.size() && SameBatch(items[start], items[end])) ++end;
        const Item& first = items[start];
        // Both uploads come before the bindings below, since an upload changes the bound vertex
        // array, buffer or texture.
        GpuMesh* g = Upload(*first.mesh);
        GLuint tex = Upload(first.texture ? *first.texture : *Texture::White());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(gMeshProgram.lit, first.lit ? 1 : 0);
        if (first.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glBindVertexArray(g->vao);
        // The vertex array still points at the offset of whichever run last used this mesh, so the
        // pointers are set again for this one.
        SetInstanceAttributes(start * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - start));
        stats.drawCalls++;
        stats.meshInstances += static_cast<int>(end - start);
        stats.triangles += g->indexCount / 3 * static_cast<int>(end - start);
        start = end;
    }
    glBindVertexArray(0);
}

// Fills the two lists with the renderers this camera shows: visible, active, on a layer in its
// mask and with a bounding sphere touching the frustum. Clearing happens here, so this must run
// before AddShadowsAndParticles, which appends.
void CollectRenderers(const Camera& cam, const Frustum& frustum, const Matrix4& view) {
    gOpaque.clear();
    gTransparent.clear();
    for (MeshRenderer* r : MeshRenderer::enabledRenderers()) {
        if (!r->visible || !r->isActiveAndEnabled()) continue;
        GameObject* go = r->gameObject();
        if (!(cam.cullingMask & (1 << go->layer()))) continue;
        std::shared_ptr<Mesh> mesh = r->mesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const Matrix4 model = go->transform().localToWorldMatrix();
        const Vector3 center = Vector3(model * Vector4(mesh->boundsCenter(), 1));
        // The longest axis bounds the sphere under uneven scaling: with a scale of (1, 3, 2) the
        // local radius is multiplied by 3. The small addition keeps rounding from dropping a mesh
        // at the border.
        const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
        if (!frustum.SphereVisible(center, glm::length(mesh->boundsExtents()) * scale + 1e-3f)) continue;
        const std::shared_ptr<Material> mat = r->sharedMaterial();
        const Color mc = mat->color, rc = r->color;
        Item it{mesh.get(), mat->mainTexture.get(), mat->shader == ShaderKind::Lit, mat->doubleSided, 0, model,
                Color(mc.r * rc.r, mc.g * rc.g, mc.b * rc.b, mc.a * rc.a)};
        // A renderer faded through its colour's alpha needs blending even if its material is
        // opaque.
        if (mat->transparent || it.color.a < 0.999f) {
            // View space looks along +Z, so a larger z is farther away.
            it.depth = (view * Vector4(center, 1)).z;
            gTransparent.push_back(it);
        } else {
            gOpaque.push_back(it);
        }
    }
    // Equal items become neighbours, which lets DrawItems merge them. Order does not affect the
    // opaque picture, because the depth test settles it.
    std::sort(gOpaque.begin(), gOpaque.end(), [](const Item& a, const Item& b) {
        return std::tie(a.mesh, a.texture, a.lit, a.doubleSided) < std::tie(b.mesh, b.texture, b.lit, b.doubleSided);
    });
}

// Appends the ground shadows and camera-facing particles to the transparent list, then sorts it.
// Shadows share one huge depth, and the stable sort keeps them together, so they come first and
// form a single run.
void AddShadowsAndParticles(const Camera& cam, const Frustum& frustum, const Matrix4& view) {
    for (BlobShadow* s : BlobShadow::enabledShadows()) {
        if (!s->isActiveAndEnabled() || !(cam.cullingMask & (1 << s->gameObject()->layer()))) continue;
        const Transform& t = s->transform();
        const Vector3 p = t.position() + Vector3(0, s->lift, 0);
        const Vector3 ls = t.lossyScale();
        const float r = s->radius * std::max(std::fabs(ls.x), std::fabs(ls.z));
        if (r <= 0 || !frustum.SphereVisible(p, r)) continue;
        // Built from position and size without the object's rotation, so the shadow stays level
        // when its owner tilts. The quad is 1 wide, hence twice the radius.
        Matrix4 m = glm::translate(Matrix4(1), p) * glm::scale(Matrix4(1), Vector3(r * 2, 1, r * 2));
        // Shadows are drawn first among the see-through things: just above the ground, under everything.
        gTransparent.push_back({gShadowQuad.get(), gShadowTexture.get(), false, true, 1e30f, m, Color(0, 0, 0, std::clamp(s->opacity, 0.0f, 1.0f))});
    }
    const Quaternion camRot = cam.transform().rotation();
    for (ParticleEmitter* e : ParticleEmitter::enabledEmitters()) {
        if (!e->isActiveAndEnabled() || e->particles().empty() || !(cam.cullingMask & (1 << e->gameObject()->layer()))) continue;
        for (const auto& p : e->particles()) {
            const float size = e->SizeOf(p);
            if (!frustum.SphereVisible(p.position, size)) continue;
            // Taking the camera's rotation turns each particle's quad parallel to the screen.
            const Matrix4 m = glm::translate(Matrix4(1), p.position) * glm::mat4_cast(camRot) * glm::scale(Matrix4(1), Vector3(size));
            gTransparent.push_back({gParticleQuad.get(), gParticleTexture.get(), false, true, (view * Vector4(p.position, 1)).z, m, e->ColorOf(p)});
        }
    }
    // Back to front; runs of equal meshes still share a call.
    std::stable_sort(gTransparent.begin(), gTransparent.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

// Draws one camera's view into the viewport that DrawFrame has set. Opaque items go first and fill
// the depth buffer; the see-through ones are then tested against it and blended back to front.
void DrawCamera(const Camera& cam, FrameStats& stats) {
    const Matrix4 view = cam.worldToCameraMatrix();
    const Matrix4 vp = cam.projectionMatrix() * view;
    const Frustum frustum(vp);
    CollectRenderers(cam, frustum, view);
    AddShadowsAndParticles(cam, frustum, view);

    glUseProgram(gMeshProgram.id);
    glUniformMatrix4fv(gMeshProgram.viewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform1i(gMeshProgram.tex, 0);
    // Sun from above, a little from the camera's side, so fronts and tops read differently.
    const Vector3 light = glm::normalize(Vector3(0.35f, -1.0f, 0.45f));
    glUniform3f(gMeshProgram.lightDir, light.x, light.y, light.z);
    glUniform3f(gMeshProgram.lightColor, 0.75f, 0.73f, 0.68f);
    glUniform3f(gMeshProgram.ambient, 0.42f, 0.44f, 0.50f);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawItems(gOpaque, stats);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque. At alpha 0.5 over 1 it
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through items do not write depth, or a nearer one could hide another drawn after it.
    glDepthMask(GL_FALSE);
    DrawItems(gTransparent, stats);
    // glClear obeys the depth mask too, so writing must be on again before the next depth clear.
    glDepthMask(GL_TRUE);
}

UiDrawList gUi;

// The light sweep's program is linked when a sweep is first drawn: most screens show none, and each
// program costs the driver a compile (llvmpipe: milliseconds and megabytes) before the first frame.
bool gFlashTried = false;

bool LinkFlash() {
    FlashProgram& f = gUiFlashProgram;
    if (!Link(f.base, kUiVs, kUiFlashFs)) {
        // Link leaves the id set when linking fails. Resetting the struct gives id 0, which
        // DrawInterface reads as having no sweep program.
        if (f.base.id) glDeleteProgram(f.base.id);
        f.base = {};
        return false;
    }
    const GLuint id = f.base.id;
    f.box = glGetUniformLocation(id, "uBox");
    f.time = glGetUniformLocation(id, "uTime");
    f.lightColor = glGetUniformLocation(id, "_LightColor");
    f.power = glGetUniformLocation(id, "_LightPower");
    f.scale = glGetUniformLocation(id, "_LightScale");
    f.angle = glGetUniformLocation(id, "_LightAngle");
    f.duration = glGetUniformLocation(id, "_LightDuration");
    f.interval = glGetUniformLocation(id, "_LightInterval");
    f.offsetX = glGetUniformLocation(id, "_LightOffSetX");
    return true;
}

// The flash program's uniforms for one batch: the material's parameters and the screen box of the
// batch's quads (one image's, as each sweep has its own material).
void UseFlash(const UiBatch& b, int width, int height) {
    const FlashProgram& f = gUiFlashProgram;
    glUseProgram(f.base.id);
    glUniform2f(f.base.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(f.base.tex, 0);
    // An inverted box that the first vertex replaces. A batch without indices leaves it inverted,
    // and the clamps below then give zero size, for which the shader draws no band.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
        const UiVertex& v = gUi.vertices[gUi.indices[i]];
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    glUniform4f(f.box, x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    glUniform1f(f.time, Time::realtimeSinceStartup());
    const Material& m = *b.effect;
    const Color c = m.GetColor("_LightColor");
    glUniform4f(f.lightColor, c.r, c.g, c.b, c.a);
    // A material without this property sweeps at normal strength rather than with none.
    glUniform1f(f.power, m.HasProperty("_LightPower") ? m.GetFloat("_LightPower") : 1.0f);
    const FlashBand band = m.flashBand();
    glUniform1f(f.scale, band.scale);
    glUniform1f(f.angle, band.angle);
    glUniform1f(f.duration, band.duration);
    glUniform1f(f.interval, band.interval);
    glUniform1f(f.offsetX, band.offsetX);
}

// Builds the interface's draw list, uploads it in one go and draws its batches in list order.
// There is no depth test, so later batches cover earlier ones.
void DrawInterface(int width, int height, FrameStats& stats) {
    gUi.Clear();
    ui::BuildDrawList(gUi);
    stats.uiQuads = static_cast<int>(gUi.quadCount());
    if (gUi.batches.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gUiProgram.id);
    glUniform2f(gUiProgram.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(gUiProgram.tex, 0);
    // Stays bound for the whole loop; texture uploads do not touch it. The index buffer below is
    // recorded in it as well.
    glBindVertexArray(gUiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gUiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gUi.vertices.size() * sizeof(UiVertex)), gUi.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gUiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gUi.indices.size() * sizeof(uint32_t)), gUi.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    bool scissor = false;
    bool flashing = false;
    for (const UiBatch& b : gUi.batches) {
        bool flash = b.effect && b.effect->shader == ShaderKind::UiFlash;
        if (flash && !gFlashTried) {
            // Set before linking, so a program that fails is not compiled again for every batch.
            gFlashTried = true;
            LinkFlash();  // a failure is logged; the image is drawn without its sweep
        }
        flash = flash && gUiFlashProgram.base.id;
        if (flash) {
            UseFlash(b, width, height);
        } else if (flashing) {
            // Uniform values stay with their program, so going back needs no new screen size or
            // texture unit.
            glUseProgram(gUiProgram.id);
        }
        flashing = flash;
        // The scissor test is switched when clipping starts or ends; the rectangle itself is set
        // for each clipped batch.
        if (b.clip.enabled != scissor) {
            scissor = b.clip.enabled;
            if (scissor) glEnable(GL_SCISSOR_TEST);
            else glDisable(GL_SCISSOR_TEST);
        }
        if (scissor) glScissor(b.clip.x, b.clip.y, b.clip.width, b.clip.height);
        const Texture& tex = b.texture ? *b.texture : *Texture::White();
        glBindTexture(GL_TEXTURE_2D, Upload(tex));
        // A location belongs to the program in use, so it is taken from the one chosen above. It
        // is set for every batch because glyph pages and images may alternate.
        glUniform1i(flash ? gUiFlashProgram.base.coverage : gUiProgram.coverage, tex.format() == TextureFormat::Coverage ? 1 : 0);
        if (!flash) glUniform1i(gUiProgram.grey, b.grey ? 1 : 0);
        // With an index buffer bound, the pointer argument is a byte offset: firstIndex 6 becomes
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        stats.drawCalls++;
    }
    // A scissor left on would also crop the clears that follow.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace

// Needs a current GL context. Builds the programs, the buffers and the fixed state, and does
// nothing when already set up. False means that a program did not build, and gReady stays false.
bool InitDevice() {
    if (gReady) return true;
    if (!Link(gMeshProgram, kMeshVs, kMeshFs) || !Link(gUiProgram, kUiVs, kUiFs)) return false;
    // Gives the sweep's program another attempt in the new context.
    gFlashTried = false;
    glGenBuffers(1, &gInstanceBuffer);
    glGenVertexArrays(1, &gUiVao);
    glGenBuffers(1, &gUiVbo);
    glGenBuffers(1, &gUiIbo);
    glBindVertexArray(gUiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gUiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gUiIbo);
    glBindVertexArray(0);
    if (!gShadowQuad) {
        // A flat square lying on the ground (normal +Y), 1 × 1.
        gShadowQuad = std::make_shared<Mesh>();
        gShadowQuad->SetVertices({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}});
        gShadowQuad->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // This winding makes the cross product of the edges point to +Y, so the computed normals
        // face up.
        gShadowQuad->SetTriangles(std::vector<uint32_t>{0, 2, 1, 0, 3, 2});
        gShadowQuad->RecalculateNormals();
        gParticleQuad = Mesh::Primitive(PrimitiveType::Quad);
        gShadowTexture = RadialTexture(64, 0.25f);
        gParticleTexture = RadialTexture(32, 0.45f);
    }
    // Front faces are clockwise, to suit the left-handed projections of Camera. Culling and
    // winding are context state, set here once for every frame.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    gReady = true;
    // GPU copies still alive when the process ends are left to the driver.
    static bool exitHook = false;
    if (!exitHook) {
        exitHook = true;
        // Handlers run in reverse order of registration, so statics built before this point are
        // destroyed after it and their GPU copies skip the GL calls.
        std::atexit([] { gReady = false; });
    }
    return true;
}

// Call while the context is still current, as it deletes GL objects. Copies held by meshes and
// textures are not visited: the new generation makes them stale, and Upload replaces them on next
// use.
void ShutdownDevice() {
    if (!gReady) return;
    glDeleteProgram(gMeshProgram.id);
    glDeleteProgram(gUiProgram.id);
    if (gUiFlashProgram.base.id) glDeleteProgram(gUiFlashProgram.base.id);
    glDeleteBuffers(1, &gInstanceBuffer);
    glDeleteVertexArrays(1, &gUiVao);
    glDeleteBuffers(1, &gUiVbo);
    glDeleteBuffers(1, &gUiIbo);
    if (gFbo) {
        glDeleteFramebuffers(1, &gFbo);
        glDeleteRenderbuffers(1, &gFboColor);
        glDeleteRenderbuffers(1, &gFboDepth);
    }
    // Zero names make BindOffscreenTarget create the target again.
    gFbo = gFboColor = gFboDepth = 0;
    gFboW = gFboH = 0;
    gMeshProgram = {};
    gUiProgram = {};
    gUiFlashProgram = {};
    gReady = false;
    ++gGeneration;
}

bool DeviceReady() { return gReady; }

// Draws a frame into the bound framebuffer in three layers: the world cameras by depth, the
// interface, then the cameras marked to draw over it. The returned counts cover all three.
FrameStats DrawFrame(int width, int height) {
    FrameStats stats;
    glViewport(0, 0, width, height);
    const auto cams = Camera::allCameras();
    // The first camera in drawing order gives the background; without cameras a dark grey is used.
    const Color bg = cams.empty() ? Color(0.1f, 0.1f, 0.12f, 1) : cams.front()->backgroundColor;
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A camera's part of the surface, in pixels.
    auto viewport = [&](const Camera& c) {
        const int x = static_cast<int>(std::lround(c.rect.x * static_cast<float>(width)));
        const int y = static_cast<int>(std::lround(c.rect.y * static_cast<float>(height)));
        glViewport(x, y, c.pixelWidth(), c.pixelHeight());
        return std::array<int, 4>{x, y, c.pixelWidth(), c.pixelHeight()};
    };
    // Shared by both camera loops: the second goes on where the first stopped, which works because
    // allCameras() puts the cameras over the interface last.
    size_t i = 0;
    for (; i < cams.size() && !cams[i]->overInterface; ++i) {
        // Later cameras draw over the earlier picture, so old depths must not hide them. The first
        // one has the clear above.
        if (i > 0) glClear(GL_DEPTH_BUFFER_BIT);
        viewport(*cams[i]);
        DrawCamera(*cams[i], stats);
    }
    glViewport(0, 0, width, height);
    DrawInterface(width, height, stats);
    // Models shown inside panels: over the interface, in their own rectangle, on a fresh depth.
    for (; i < cams.size(); ++i) {
        const auto r = viewport(*cams[i]);
        glEnable(GL_SCISSOR_TEST);
        // The viewport does not limit glClear, but the scissor does, so the depth clear stays
        // inside the panel's rectangle.
        glScissor(r[0], r[1], r[2], r[3]);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCamera(*cams[i], stats);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
    }
    glDisable(GL_BLEND);
    return stats;
}

// Binds the offscreen framebuffer, creating it on first use and giving it new storage when the
// size changes. The names are kept, so a resize does not pile up objects. False means that the
// driver does not accept the combination.
bool BindOffscreenTarget(int width, int height) {
    if (!gFbo || gFboW != width || gFboH != height) {
        if (!gFbo) {
            glGenFramebuffers(1, &gFbo);
            glGenRenderbuffers(1, &gFboColor);
            glGenRenderbuffers(1, &gFboDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, gFboColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, gFboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gFboColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gFboDepth);
        gFboW = width;
        gFboH = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gFbo);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Reads the bound framebuffer into rgba, which must hold width * height * 4 bytes, top row first.
// GL delivers the bottom row first, so with a height of 3 output row 0 comes from row 2.
void ReadPixels(int width, int height, unsigned char* rgba) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> tmp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba + static_cast<size_t>(y) * row, tmp.data() + static_cast<size_t>(height - 1 - y) * row, row);
}

void BindDefaultTarget() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// Copies the offscreen picture into the window at its own size, with no scaling. dstX and dstY
// count from the bottom left, and the black clear fills what the picture leaves uncovered.
void PresentOffscreenTarget(int srcW, int srcH, int windowW, int windowH, int dstX, int dstY) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW, windowH);
    // The scissor test would crop both the clear and the blit.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Only the read side changes, so the blit still writes to the window. The last line puts both
    // sides back on the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gFbo);
    glBlitFramebuffer(0, 0, srcW, srcH, dstX, dstY, dstX + srcW, dstY + srcH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
