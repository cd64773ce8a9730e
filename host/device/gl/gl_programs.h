#pragma once

#include <epoxy/gl.h>

#include <string>

// The OpenGL device's program texts: wrappers that turn the game's register-
// style program texts into complete GLSL programs, and the device's own
// programs that stand in for the fixed-function pipeline (pre-transformed
// vertices; texture stages, specular add, fog and alpha test).
//
// Every vertex stage writes the varyings hD0, hD1, hT0, hT1 and hFog, and
// every fragment stage reads them, so any vertex stage links with any
// fragment stage.

// Attribute locations of pre-transformed vertices.
constexpr GLuint kGlAttrPosition = 0;
constexpr GLuint kGlAttrDiffuse = 1;
constexpr GLuint kGlAttrSpecular = 2;
constexpr GLuint kGlAttrTex0 = 3;
constexpr GLuint kGlAttrTex1 = 4;

std::string GlWrapVertexProgram(const char* body);
std::string GlWrapPixelProgram(const char* body);
const char* GlPretransformedVertexText();
const char* GlFixedFunctionPixelText();
// The fixed-function program for stage 0 = texture x diffuse (colour and
// alpha) with stage 1 off: the same pixels as the general one.
const char* GlModulatePixelText();
// The program that draws the back buffer into the window.
const char* GlPresentVertexText();
const char* GlPresentPixelText();

// Compiles one stage; 0 on failure, with the compiler's log written to the
// debug output under `what`.
GLuint GlCompileShader(GLenum stage, const std::string& text, const char* what);
// Gives `shader` its text and compiles it, without looking at the result.
void GlStartCompile(GLuint shader, const std::string& text);
// `shader` when it compiled; otherwise deletes it and answers 0, with the
// compiler's log written under `what`.
GLuint GlCheckCompiled(GLuint shader, const char* what);
// Links two stages; 0 on failure, with the log written.
GLuint GlLinkProgram(GLuint vertexShader, GLuint fragmentShader);
