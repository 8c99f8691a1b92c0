// The off-screen device: an OpenGL ES 3 context on EGL's surfaceless platform (Mesa), drawing
// into a framebuffer of its own, so that a machine without a display can draw and read back.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/gles/GlesRenderer.h"

namespace engine {

namespace {

// Mesa unloads its driver at eglTerminate and loads it afresh for the next device, and what the
// driver allocated for the process is lost with it each time: keep the driver loaded.
void KeepDriverLoaded() {
    std::vector<std::string> drivers;
    // The callback is handed to a C function, so the lambda captures nothing and reaches the list
    // through the `void*` argument. Returning 0 continues the walk; any other value would end it
    // at the first object.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium")))
                static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            return 0;
        },
        &drivers);
    // Not opened inside the walk, which holds the loader's lock.
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Calls go Open, then Draw, then ReadPixels for the frame last drawn. All of them work on one
// context, which is made current again before GL is used, because what is current belongs to the
// thread and not to this object.
class EglDevice : public GraphicsDevice {
public:
    // Also cleans up after an Open that stopped halfway: each handle still at its empty value
    // marks a step not reached. GL objects can only be deleted with their context current, so they
    // go first, then the context, then the display.
    ~EglDevice() override {
        if (display_ == EGL_NO_DISPLAY) return;
        if (context_ != EGL_NO_CONTEXT) {
            MakeCurrent();
            // Called here because `renderer_` is a member and is destroyed only after this body,
            // when the context is already gone.
            renderer_.Release();
            if (fbo_) {
                glDeleteFramebuffers(1, &fbo_);
                glDeleteRenderbuffers(1, &color_);
                glDeleteRenderbuffers(1, &depth_);
            }
            // A context that is still current is not freed until it is let go, so it is unbound
            // before being destroyed.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        eglTerminate(display_);
    }

    bool Open(std::string& why) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            why = "EGL has no platform displays (eglGetPlatformDisplayEXT)";
            return false;
        }
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            why = fmt::format("EGL's surfaceless platform cannot start (error 0x{:x})", unsigned(eglGetError()));
            // Keeps the destructor from terminating a display that never started.
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        // Has to follow eglInitialize, which is what loads the driver; before it the walk could
        // find nothing.
        KeepDriverLoaded();
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            why = "EGL cannot bind OpenGL ES";
            return false;
        }
        const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, attribs, &config, 1, &count);
        const EGLint ctx[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        // `count` stays 0 when no config matches or the choice fails, and the context is then
        // asked for without a config. Drawing goes to the framebuffer object, so no surface
        // depends on one.
        context_ = eglCreateContext(display_, count ? config : EGLConfig(nullptr), EGL_NO_CONTEXT, ctx);
        if (context_ == EGL_NO_CONTEXT) {
            why = fmt::format("EGL cannot make an OpenGL ES 3 context (error 0x{:x})", unsigned(eglGetError()));
            return false;
        }
        if (!MakeCurrent()) {
            why = "EGL cannot make its context current without a surface";
            return false;
        }
        if (!renderer_.Init(why)) return false;
        // Only names are made here; the buffers get their storage in the first Draw, when the size
        // is known.
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        describe_ = fmt::format("EGL {}.{} surfaceless, {} ({})", major, minor,
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return true;
    }

    bool Draw(const RenderFrame& frame) override {
        if (!MakeCurrent()) return false;
        if (frame.width <= 0 || frame.height <= 0 || frame.width > 8192 || frame.height > 8192) {
            Log::Errorf("Render: a frame of {} x {} pixels cannot be drawn (1 to 8192 each way)", frame.width,
                        frame.height);
            return false;
        }
        // Storage is remade only when the size changes: frames of 640x480, 640x480 and 800x600
        // allocate at the first and third. The size starts at 0x0, which no accepted frame has, so
        // the first frame always allocates.
        if (frame.width != width_ || frame.height != height_) {
            width_ = frame.width;
            height_ = frame.height;
            glBindRenderbuffer(GL_RENDERBUFFER, color_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
            glBindRenderbuffer(GL_RENDERBUFFER, depth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Error("Render: the off-screen framebuffer is not complete");
                // Forgets the size so that the next frame, even one of the same size, tries the
                // allocation again.
                width_ = height_ = 0;
                return false;
            }
        }
        drawn_ = renderer_.Draw(frame, fbo_, stats_);
        return drawn_;
    }

    bool ReadPixels(PixelImage& out) override {
        if (!drawn_ || !MakeCurrent()) return false;
        out.width = width_;
        out.height = height_;
        // One element per pixel, filled with four bytes each: 640x480 gives 307,200 elements and
        // 1,228,800 bytes. GL writes the bottom row first.
        out.pixels.resize(size_t(width_) * size_t(height_));
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
        return glGetError() == GL_NO_ERROR;
    }

    std::string Describe() const override { return describe_; }

private:
    bool MakeCurrent() { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE; }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    gles::GlesRenderer renderer_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool drawn_ = false;
    std::string describe_;
};

}  // namespace

// On failure the half-opened device is destroyed on return, and `why` carries the reason.
std::unique_ptr<GraphicsDevice> CreateOffscreenDevice(std::string& why) {
    auto d = std::make_unique<EglDevice>();
    if (!d->Open(why)) return nullptr;
    return d;
}

}  // namespace engine
