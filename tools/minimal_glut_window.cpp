// The yardstick for TARNEK's start-up time: a freeglut program that only
// opens a window of the same size and mode and clears it to grey.
#include <GL/freeglut.h>

namespace {

void show() {
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH | GLUT_MULTISAMPLE);
    glutInitWindowSize(640, 400);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("Minimal");
    glutDisplayFunc(show);
    glutMainLoop();
}
