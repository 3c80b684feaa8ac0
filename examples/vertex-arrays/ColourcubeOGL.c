/*****************************************************************************
** ColourcubeOGL.c - OpenGL C Code, File 1 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "colour_cube.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	The following command line switches were applied:
**	-va -it
*****************************************************************************/

#include <gl\gl.h>
#include "ColourcubeHdr.h"

void DrawColourcube(void)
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
		glFrontFace(GL_CCW);
		glMaterialf(_MAT_FACE, GL_SHININESS, 38.4000);
		glInterleavedArrays(GL_N3F_V3F, 0, vertColourcube0000);
		{
			GLint i;
			for (i = 0; i < 24; i += 4) {
				glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000 + runsColourcube0000[i + 3]);
				glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000 + runsColourcube0000[i + 3]);
				glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000 + runsColourcube0000[i + 3]);
				glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000 + runsColourcube0000[i + 3]);
				glDrawArrays((GLenum)runsColourcube0000[i], runsColourcube0000[i + 1], runsColourcube0000[i + 2]);
			}
		}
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
