// The fragment inputs a vertex text never writes, on texts written to show each rule: what
// counts as a declaration, a use and a write, and what is left to the linker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/stage_inputs.h"

namespace {

// The unwritten inputs as "name@line" (a built-in as "name<writer").
std::string unwrittenText(const std::string &vertex, const std::string &fragment) {
    // Entries keep the order unwrittenInputs returns them in, and the expected strings pin it:
    // gl_SecondaryColor comes before gl_TexCoord although the fragment text reads gl_TexCoord
    // first.
    std::string text;
    for (const UnwrittenInput &input : unwrittenInputs(vertex, fragment)) {
        // A space goes before every entry but the first, so the text never ends in one. An empty
        // writer marks an input the fragment text declares itself, shown with its line there:
        // "uv@4" has #version, the output and a comment on the three lines above it. The outer
        // parentheses are needed, since + binds tighter than ?:.
        text += (text.empty() ? "" : " ") + input.name +
                (input.writer.empty() ? "@" + std::to_string(input.line) : "<" + input.writer);
    }
    // With nothing unwritten this is "", which the cases that expect no finding compare against.
    return text;
}

// A declared input is named only when the vertex text declares it too; built-ins need no
// declaration, and writing gl_BackColor alone is enough for gl_Color.
TEST(StageInputs, OnlyAnInputReadAndDeclaredButNeverSetIsNamed) {
    const struct {
        const char *what;
        std::string vertex;
        std::string fragment;
        // The complete list, compared exactly, so a surplus name fails as a missing one does:
        // where st is written and uv is not, only uv may appear.
        std::string expected;
    } cases[] = {
        {"declared, never set", "varying vec3 n;\nvoid main(){}\n",
         "varying vec3 n;\nvoid main(){ gl_FragColor = vec4(n, 1.0); }\n", "n@1"},
        {"set", "varying vec3 n;\nvoid main(){ n = vec3(1.0); }\n",
         "varying vec3 n;\nvoid main(){ gl_FragColor = vec4(n, 1.0); }\n", ""},
        {"declared, never read", "varying vec3 n;\nvoid main(){}\n",
         "varying vec3 n;\nvoid main(){ gl_FragColor = vec4(1.0); }\n", ""},
        {"not declared on the vertex side: the linker's error", "void main(){}\n",
         "varying vec3 n;\nvoid main(){ gl_FragColor = vec4(n, 1.0); }\n", ""},
        {"in and out, qualifiers, a layout and two declarators",
         "#version 330\nlayout(location = 1) smooth out vec2 uv, st;\nvoid main(){ st = vec2(0.0); "
         "}\n",
         "#version 330\nout vec4 c;\n// inputs\nlayout(location = 1) smooth in vec2 uv, st;\n"
         "void main(){ c = vec4(uv, st); }\n",
         "uv@4"},
        {"an array", "out float w[2];\nvoid main(){}\n",
         "in float w[2];\nvoid main(){ gl_FragColor = vec4(w[1]); }\n", "w@1"},
        {"mentioned only in a comment or a directive",
         "varying vec3 n;\n// n = vec3(1.0);\n#define N n\nvoid main(){ /* n = */ }\n",
         "varying vec3 n;\nvoid main(){ gl_FragColor = vec4(n, 1.0); }\n", "n@1"},
        {"an out argument counts as a write",
         "varying vec3 n;\nvoid set(out vec3 v){ v = vec3(1.0); }\nvoid main(){ set(n); }\n",
         "varying vec3 n;\nvoid main(){ gl_FragColor = vec4(n, 1.0); }\n", ""},
        {"a function's in parameter and a block are no inputs", "void main(){}\n",
         "float f(in float x);\nin Block { vec3 b; } blk;\n"
         "float f(in float x){ return x; }\nvoid main(){ gl_FragColor = vec4(f(1.0) + blk.b.x); "
         "}\n",
         ""},
        {"gl_Color without gl_FrontColor", "void main(){ gl_Position = ftransform(); }\n",
         "void main(){ gl_FragColor = gl_Color; }\n", "gl_Color<gl_FrontColor"},
        {"gl_Color with gl_BackColor only",
         "void main(){ gl_BackColor = gl_Color; gl_Position = ftransform(); }\n",
         "void main(){ gl_FragColor = gl_Color; }\n", ""},
        {"gl_TexCoord and gl_SecondaryColor", "void main(){ gl_Position = ftransform(); }\n",
         "void main(){ gl_FragColor = gl_TexCoord[0] + gl_SecondaryColor; }\n",
         "gl_SecondaryColor<gl_FrontSecondaryColor gl_TexCoord<gl_TexCoord"},
    };
    for (const auto &c : cases) {
        // All cases fail at the same assertion, so this label tells which one did.
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch.
        EXPECT_EQ(unwrittenText(c.vertex, c.fragment), c.expected);
    }
}

} // namespace
