/*****************************************************************************
** TablesetOGL.c - OpenGL C Code, File 1 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "table_set.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	No command line switches were applied.
*****************************************************************************/

#include <gl\gl.h>
#include "TablesetHdr.h"

void DrawTableset(void)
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
		/*** DEF: Wood (Material *MatTableset0000) ***/
			glPushAttrib(GL_ALL_ATTRIB_BITS);
			glPushMatrix();
			glPopMatrix();
			glPopAttrib();
			/*** Start of DEF: Leg { ***/
			glPushAttrib(GL_ALL_ATTRIB_BITS);
			glPushMatrix();
			glPopMatrix();
			glPopAttrib();
			/*** End of DEF: Leg } ***/
			/*** Start of DEF: Chair { ***/
			glPushAttrib(GL_ALL_ATTRIB_BITS);
			glPushMatrix();
			glFrontFace(GL_CCW);
			glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatTableset0001);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatTableset0001);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatTableset0001);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatTableset0001);
			glBegin(GL_QUADS);
				glNormal3f(0.0000, 0.0000, 1.0000);
				glVertex3f(-0.2500, 0.0000, -0.2500);
				glVertex3f(0.2500, 0.0000, -0.2500);
				glVertex3f(0.2500, 0.6000, -0.2500);
				glVertex3f(-0.2500, 0.6000, -0.2500);
			glEnd();
			glPopMatrix();
			glPopAttrib();
			/*** End of DEF: Chair } ***/
		glPopMatrix();
		glPopAttrib();
	/*** The following lines have been inserted by Meshcode V1.0 ***/
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glDisable(GL_NORMALIZE);
	/*** End of insert *********************************************/
	glPopAttrib();
}
