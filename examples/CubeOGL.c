/*****************************************************************************
** CubeOGL.c - OpenGL C Code, File 1 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "cube.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	No command line switches were applied.
*****************************************************************************/

#include <gl\gl.h>
#include "CubeHdr.h"

void DrawCube(void)
{
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	/*** The following lines have been inserted by Meshcode V1.0 ***/
	glEnable(GL_NORMALIZE);
	glCullFace(_CULL_FACE);
	glEnable(GL_CULL_FACE);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_BLEND);
	/*** End of insert *********************************************/
		glPushAttrib(GL_ALL_ATTRIB_BITS);
		glPushMatrix();
		glFrontFace(GL_CCW);
		glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);
		glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatCube0000);
		glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatCube0000);
		glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatCube0000);
		glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatCube0000);
		glBegin(GL_QUADS);
			glNormal3f(0.0000, 0.0000, 1.0000);
			glVertex3f(-0.5000, -0.5000, 0.5000);
			glVertex3f(0.5000, -0.5000, 0.5000);
			glVertex3f(0.5000, 0.5000, 0.5000);
			glVertex3f(-0.5000, 0.5000, 0.5000);
			glNormal3f(1.0000, 0.0000, 0.0000);
			glVertex3f(0.5000, -0.5000, 0.5000);
			glVertex3f(0.5000, -0.5000, -0.5000);
			glVertex3f(0.5000, 0.5000, -0.5000);
			glVertex3f(0.5000, 0.5000, 0.5000);
			glNormal3f(0.0000, 0.0000, -1.0000);
			glVertex3f(0.5000, -0.5000, -0.5000);
			glVertex3f(-0.5000, -0.5000, -0.5000);
			glVertex3f(-0.5000, 0.5000, -0.5000);
			glVertex3f(0.5000, 0.5000, -0.5000);
			glNormal3f(-1.0000, 0.0000, 0.0000);
			glVertex3f(-0.5000, -0.5000, -0.5000);
			glVertex3f(-0.5000, -0.5000, 0.5000);
			glVertex3f(-0.5000, 0.5000, 0.5000);
			glVertex3f(-0.5000, 0.5000, -0.5000);
			glNormal3f(-0.0000, 1.0000, 0.0000);
			glVertex3f(-0.5000, 0.5000, 0.5000);
			glVertex3f(0.5000, 0.5000, 0.5000);
			glVertex3f(0.5000, 0.5000, -0.5000);
			glVertex3f(-0.5000, 0.5000, -0.5000);
			glNormal3f(0.0000, -1.0000, 0.0000);
			glVertex3f(-0.5000, -0.5000, -0.5000);
			glVertex3f(0.5000, -0.5000, -0.5000);
			glVertex3f(0.5000, -0.5000, 0.5000);
			glVertex3f(-0.5000, -0.5000, 0.5000);
		glEnd();
		glPopMatrix();
		glPopAttrib();
	/*** The following lines have been inserted by Meshcode V1.0 ***/
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glDisable(GL_NORMALIZE);
	/*** End of insert *********************************************/
	glPopAttrib();
}
