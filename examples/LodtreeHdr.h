/*****************************************************************************
** LodtreeHdr.h - OpenGL C Code, File 2 of 3
**	Generated on Sun Dec 20 14:03:09 2026 from "lod_tree.wrl" by
**	Meshcode V1.0 - converts VRML V1.0 scenes to OpenGL C code.
**	See LodtreeOGL.c for more details.
*****************************************************************************/

#ifndef _LODTREEHDR_H
#define _LODTREEHDR_H

#include <gl\gl.h>

#define _CULL_FACE	GL_BACK
#define _MAT_FACE	GL_FRONT_AND_BACK

extern void DrawLodtree(void);

extern GLfloat ambMatLodtree0000[];
extern GLfloat diffMatLodtree0000[];
extern GLfloat specMatLodtree0000[];
extern GLfloat emissMatLodtree0000[];
extern GLfloat ambMatLodtree0001[];
extern GLfloat diffMatLodtree0001[];
extern GLfloat specMatLodtree0001[];
extern GLfloat emissMatLodtree0001[];
extern GLfloat ambMatLodtree0002[];
extern GLfloat diffMatLodtree0002[];
extern GLfloat specMatLodtree0002[];
extern GLfloat emissMatLodtree0002[];
extern GLfloat ambMatLodtree0003[];
extern GLfloat diffMatLodtree0003[];
extern GLfloat specMatLodtree0003[];
extern GLfloat emissMatLodtree0003[];

#endif /* _LODTREEHDR_H */
