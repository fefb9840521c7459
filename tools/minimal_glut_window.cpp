// The yardstick for TARNEK's window: a freeglut program that only opens a
// window of the same size and display mode and clears it to grey.
//
//   minimal_glut_window                   draws when the window needs it
//   minimal_glut_window <per-second>      also clears and presents again that
//                                         many times a second (the cost of a
//                                         bare present)
// It prints the GL renderer's name once, at its first picture.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned redraw_ms = 0;
bool named = false;

void show() {
    if (!named) {
        std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::fflush(stdout);
        named = true;
    }
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

void redraw(int) {
    glutPostRedisplay();
    glutTimerFunc(redraw_ms, redraw, 0);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(640, 400);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("Minimal");
    glutDisplayFunc(show);
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        redraw_ms = static_cast<unsigned>(1000 / std::atoi(argv[1]));
        glutTimerFunc(redraw_ms, redraw, 0);
    }
    glutMainLoop();
}
