/*****************************************************************************
** ColourcubeOGL.c - OpenGL C Code, File 1 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "colour_cube.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	The following command line switches were applied:
**	-x -it
*****************************************************************************/

#include <gl\gl.h>
#include "ColourcubeHdr.h"

/* Draws a cube from -1 to 1 on each axis in immediate mode, as six quads with one normal and one
   material per face. Face n, counted from 0, reads four floats from index 4*n of each of the four
   material arrays, so each array needs at least 24. A GL context must be current, and the call
   must not come between glBegin and glEnd. Lighting, lights, depth test and view stay as the
   caller set them; with lighting off, the normals and materials do not show. */
void DrawColourcube(void)
{
	/* Saves the caller's state, which the last glPopAttrib gives back, so the settings made here
	   do not leak. With the inner push this takes two levels of the attribute stack, of which GL
	   promises at least 16. */
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	/*** The following lines have been inserted by Meshcode V1.0 ***/
	glEnable(GL_NORMALIZE);
	glCullFace(_CULL_FACE);
	glEnable(GL_CULL_FACE);
	/* With this function alpha 1 replaces the pixel, and alpha 0.25 gives a quarter of the new
	   colour plus three quarters of the old. Under lighting the alpha is that of the diffuse
	   material, the fourth float of each group in diffMatColourcube0000. */
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_BLEND);
	/*** End of insert *********************************************/
		glPushAttrib(GL_ALL_ATTRIB_BITS);
		/* Nothing in this shape changes the matrix; the pair keeps a transform added before
		   glPopMatrix from reaching what is drawn later. */
		glPushMatrix();
		/* The corners below run counter-clockwise seen from outside, so GL_CCW makes the outer
		   sides the front. In the first quad the edges (2,0,0) and (0,2,0) have the cross product
		   (0,0,4), which points the same way as its normal. */
		glFrontFace(GL_CCW);
		/* Both sides of each quad are drawn, so the inside shows when the eye is within the cube.
		   The inner glPopAttrib turns culling on again. */
		glDisable(GL_CULL_FACE);
		/* One-sided lighting: a back side gets the colour computed with the front normal and front
		   material, not with a reversed normal. */
		glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
		/* Set once for all six faces, since only the four colours change per face. GL accepts
		   values from 0 to 128. */
		glMaterialf(_MAT_FACE, GL_SHININESS, 38.4000);
		/* Each four glVertex3f calls make one quad. Until glEnd only per-vertex calls such as
		   glNormal3f and glMaterialfv are allowed, so state changes like glEnable must stay
		   outside. */
		glBegin(GL_QUADS);
			/* The normal stays current until the next glNormal3f, so one call serves four corners.
			   Each cube corner is sent three times, once for each face that meets there, because
			   normal and material differ: 24 vertices for 8 corners. */
			glNormal3f(0.0000, 0.0000, 1.0000);
			/* A vertex takes the material that is current at its glVertex3f, so these four calls
			   must come before it. They are repeated with the same offset for each corner of the
			   face. */
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+0);
			glVertex3f(-1.0000, -1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+0);
			glVertex3f(1.0000, -1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+0);
			glVertex3f(1.0000, 1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+0);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+0);
			glVertex3f(-1.0000, 1.0000, 1.0000);
			glNormal3f(1.0000, 0.0000, 0.0000);
			/* Offset 4 skips the RGBA group of the first face, so this face uses floats 4 to 7 of
			   each array. */
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+4);
			glVertex3f(1.0000, -1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+4);
			glVertex3f(1.0000, -1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+4);
			glVertex3f(1.0000, 1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+4);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+4);
			glVertex3f(1.0000, 1.0000, 1.0000);
			glNormal3f(0.0000, 0.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+8);
			glVertex3f(1.0000, -1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+8);
			glVertex3f(-1.0000, -1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+8);
			glVertex3f(-1.0000, 1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+8);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+8);
			glVertex3f(1.0000, 1.0000, -1.0000);
			glNormal3f(-1.0000, 0.0000, 0.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+12);
			glVertex3f(-1.0000, -1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+12);
			glVertex3f(-1.0000, -1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+12);
			glVertex3f(-1.0000, 1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+12);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+12);
			glVertex3f(-1.0000, 1.0000, -1.0000);
			glNormal3f(-0.0000, 1.0000, 0.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+16);
			glVertex3f(-1.0000, 1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+16);
			glVertex3f(1.0000, 1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+16);
			glVertex3f(1.0000, 1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+16);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+16);
			glVertex3f(-1.0000, 1.0000, -1.0000);
			glNormal3f(0.0000, -1.0000, 0.0000);
			/* The last group, floats 20 to 23, which sets the least length of the arrays. */
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+20);
			glVertex3f(-1.0000, -1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+20);
			glVertex3f(1.0000, -1.0000, -1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+20);
			glVertex3f(1.0000, -1.0000, 1.0000);
			glMaterialfv(_MAT_FACE, GL_AMBIENT, ambMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_DIFFUSE, diffMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_SPECULAR, specMatColourcube0000+20);
			glMaterialfv(_MAT_FACE, GL_EMISSION, emissMatColourcube0000+20);
			glVertex3f(-1.0000, -1.0000, 1.0000);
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
