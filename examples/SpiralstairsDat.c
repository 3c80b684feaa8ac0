/*****************************************************************************
** SpiralstairsDat.c - OpenGL C Code, File 3 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "spiral_stairs.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See SpiralstairsOGL.c for more details.
*****************************************************************************/

#include <gl\gl.h>
#include "SpiralstairsHdr.h"

/* Each array holds one colour as red, green, blue and alpha, the four floats glMaterialfv reads
   for a colour parameter. The number in the name ties together the ambient, diffuse, specular and
   emission arrays of one material. */
GLfloat ambMatSpiralstairs0000[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
/* A slightly bluish grey. Alpha is 1 in every array here, so with GL_SRC_ALPHA blending the
   colours come out opaque. */
GLfloat diffMatSpiralstairs0000[]=
{
	0.3500, 0.3500, 0.4000, 1.0000
};
/* The only specular colour here that is not black, so of these materials just this one can show a
   highlight. */
GLfloat specMatSpiralstairs0000[]=
{
	0.5000, 0.5000, 0.5000, 1.0000
};
/* Black emission adds no light of its own. This holds for all the materials in this set of arrays. */
GLfloat emissMatSpiralstairs0000[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0001[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
/* First of twelve diffuse colours, 0001 to 0012, that run in even steps from orange to light blue.
   Each step is one eleventh of the whole change: red falls by 0.5 / 11 = 0.0455, green rises by
   0.0182 and blue by 0.0545. */
GLfloat diffMatSpiralstairs0001[]=
{
	0.8500, 0.4500, 0.2000, 1.0000
};
GLfloat specMatSpiralstairs0001[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0001[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0002[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
/* One step on: 0.85 - 0.0455 = 0.8045, 0.45 + 0.0182 = 0.4682 and 0.20 + 0.0545 = 0.2545. */
GLfloat diffMatSpiralstairs0002[]=
{
	0.8045, 0.4682, 0.2545, 1.0000
};
GLfloat specMatSpiralstairs0002[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0002[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0003[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatSpiralstairs0003[]=
{
	0.7591, 0.4864, 0.3091, 1.0000
};
GLfloat specMatSpiralstairs0003[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0003[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0004[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatSpiralstairs0004[]=
{
	0.7136, 0.5045, 0.3636, 1.0000
};
GLfloat specMatSpiralstairs0004[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0004[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0005[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatSpiralstairs0005[]=
{
	0.6682, 0.5227, 0.4182, 1.0000
};
GLfloat specMatSpiralstairs0005[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0005[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0006[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
/* Five steps from the start: red is 0.85 - 5 * 0.5 / 11 = 0.6227. */
GLfloat diffMatSpiralstairs0006[]=
{
	0.6227, 0.5409, 0.4727, 1.0000
};
GLfloat specMatSpiralstairs0006[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0006[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0007[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatSpiralstairs0007[]=
{
	0.5773, 0.5591, 0.5273, 1.0000
};
GLfloat specMatSpiralstairs0007[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0007[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0008[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
/* The balance tips here: in 0007 red is still the strongest component, from here on blue is. */
GLfloat diffMatSpiralstairs0008[]=
{
	0.5318, 0.5773, 0.5818, 1.0000
};
GLfloat specMatSpiralstairs0008[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0008[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0009[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatSpiralstairs0009[]=
{
	0.4864, 0.5955, 0.6364, 1.0000
};
GLfloat specMatSpiralstairs0009[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0009[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0010[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatSpiralstairs0010[]=
{
	0.4409, 0.6136, 0.6909, 1.0000
};
GLfloat specMatSpiralstairs0010[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0010[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0011[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
GLfloat diffMatSpiralstairs0011[]=
{
	0.3955, 0.6318, 0.7455, 1.0000
};
GLfloat specMatSpiralstairs0011[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0011[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0012[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
/* End of the run, eleven steps from 0001. Changing either end alone would break the even steps, as
   the colours between are stored as finished numbers. */
GLfloat diffMatSpiralstairs0012[]=
{
	0.3500, 0.6500, 0.8000, 1.0000
};
GLfloat specMatSpiralstairs0012[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0012[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat ambMatSpiralstairs0013[]=
{
	0.2000, 0.2000, 0.2000, 1.0000
};
/* Outside the run: a pale beige, with the same ambient, specular and emission values as the twelve
   before it. */
GLfloat diffMatSpiralstairs0013[]=
{
	0.8000, 0.7500, 0.6000, 1.0000
};
GLfloat specMatSpiralstairs0013[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
GLfloat emissMatSpiralstairs0013[]=
{
	0.0000, 0.0000, 0.0000, 1.0000
};
