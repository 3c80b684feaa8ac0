/*****************************************************************************
** SpiralstairsHdr.h - OpenGL C Code, File 2 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "spiral_stairs.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See SpiralstairsOGL.c for more details.
*****************************************************************************/

#ifndef _SPIRALSTAIRSHDR_H
#define _SPIRALSTAIRSHDR_H

#include <gl\gl.h>

/* The side glCullFace drops; which side counts as the back depends on the winding set with
   glFrontFace. The other example headers define this macro and the next with the same text, so one
   source file may include several of them. A different value in just one would make that a
   conflicting redefinition. */
#define _CULL_FACE	GL_BACK
/* Gives both sides of a face the same material, so back faces are coloured alike if culling is
   turned off. */
#define _MAT_FACE	GL_FRONT_AND_BACK

/* As with all OpenGL drawing, a context must be current on the calling thread. */
extern void DrawSpiralstairs(void);

/* Declared without a length, so sizeof cannot be used on these arrays here; the four elements are
   fixed by the initializers in SpiralstairsDat.c. A declaration and its definition must agree in
   name and type. */
extern GLfloat ambMatSpiralstairs0000[];
extern GLfloat diffMatSpiralstairs0000[];
extern GLfloat specMatSpiralstairs0000[];
extern GLfloat emissMatSpiralstairs0000[];
/* Materials 0001 to 0012 differ only in their diffuse arrays. */
extern GLfloat ambMatSpiralstairs0001[];
extern GLfloat diffMatSpiralstairs0001[];
extern GLfloat specMatSpiralstairs0001[];
extern GLfloat emissMatSpiralstairs0001[];
extern GLfloat ambMatSpiralstairs0002[];
extern GLfloat diffMatSpiralstairs0002[];
extern GLfloat specMatSpiralstairs0002[];
extern GLfloat emissMatSpiralstairs0002[];
extern GLfloat ambMatSpiralstairs0003[];
extern GLfloat diffMatSpiralstairs0003[];
extern GLfloat specMatSpiralstairs0003[];
extern GLfloat emissMatSpiralstairs0003[];
extern GLfloat ambMatSpiralstairs0004[];
extern GLfloat diffMatSpiralstairs0004[];
extern GLfloat specMatSpiralstairs0004[];
extern GLfloat emissMatSpiralstairs0004[];
extern GLfloat ambMatSpiralstairs0005[];
extern GLfloat diffMatSpiralstairs0005[];
extern GLfloat specMatSpiralstairs0005[];
extern GLfloat emissMatSpiralstairs0005[];
extern GLfloat ambMatSpiralstairs0006[];
extern GLfloat diffMatSpiralstairs0006[];
extern GLfloat specMatSpiralstairs0006[];
extern GLfloat emissMatSpiralstairs0006[];
extern GLfloat ambMatSpiralstairs0007[];
extern GLfloat diffMatSpiralstairs0007[];
extern GLfloat specMatSpiralstairs0007[];
extern GLfloat emissMatSpiralstairs0007[];
extern GLfloat ambMatSpiralstairs0008[];
extern GLfloat diffMatSpiralstairs0008[];
extern GLfloat specMatSpiralstairs0008[];
extern GLfloat emissMatSpiralstairs0008[];
extern GLfloat ambMatSpiralstairs0009[];
extern GLfloat diffMatSpiralstairs0009[];
extern GLfloat specMatSpiralstairs0009[];
extern GLfloat emissMatSpiralstairs0009[];
extern GLfloat ambMatSpiralstairs0010[];
extern GLfloat diffMatSpiralstairs0010[];
extern GLfloat specMatSpiralstairs0010[];
extern GLfloat emissMatSpiralstairs0010[];
extern GLfloat ambMatSpiralstairs0011[];
extern GLfloat diffMatSpiralstairs0011[];
extern GLfloat specMatSpiralstairs0011[];
extern GLfloat emissMatSpiralstairs0011[];
extern GLfloat ambMatSpiralstairs0012[];
extern GLfloat diffMatSpiralstairs0012[];
extern GLfloat specMatSpiralstairs0012[];
extern GLfloat emissMatSpiralstairs0012[];
/* Last material. A further one needs its four arrays defined in SpiralstairsDat.c as well as
   declared here, or linking fails where they are used. */
extern GLfloat ambMatSpiralstairs0013[];
extern GLfloat diffMatSpiralstairs0013[];
extern GLfloat specMatSpiralstairs0013[];
extern GLfloat emissMatSpiralstairs0013[];

#endif /* _SPIRALSTAIRSHDR_H */
