/*****************************************************************************
** TablesetOGL.c - OpenGL C Code, File 1 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "table_set.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	The following command line switches were applied:
**	-va -it
*****************************************************************************/

#include <gl\gl.h>
#include "TablesetHdr.h"

void DrawTableset(void)
{
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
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
			glTranslatef(0.0000, 1.0000, 0.0000);
			glPopMatrix();
			glPopAttrib();
			/*** Start of DEF: Leg { ***/
			glPushAttrib(GL_ALL_ATTRIB_BITS);
			glPushMatrix();
			glTranslatef(0.9000, 0.5000, 0.4000);
			glPopMatrix();
			glPopAttrib();
			/*** End of DEF: Leg } ***/
			/*** Start of DEF: Chair { ***/
			glPushAttrib(GL_ALL_ATTRIB_BITS);
			glPushMatrix();
			glTranslatef(0.0000, 0.0000, 1.0000);
			glFrontFace(GL_CCW);
			glMaterialf(_MAT_FACE, GL_SHININESS, 25.6000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatTableset0001);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatTableset0001);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatTableset0001);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatTableset0001);
			glInterleavedArrays(GL_N3F_V3F, 0, vertTableset0000);
			glDrawArrays(GL_QUADS, 0, 4);
			glPopMatrix();
			glPopAttrib();
			/*** End of DEF: Chair } ***/
		glTranslatef(0.0000, 0.0000, -2.0000);
		glPopMatrix();
		glPopAttrib();
	/*** The following lines have been inserted by Meshcode V1.0 ***/
	glDisable(GL_BLEND);
	glDisable(GL_CULL_FACE);
	glDisable(GL_NORMALIZE);
	/*** End of insert *********************************************/
	glPopClientAttrib();
	glPopAttrib();
}
