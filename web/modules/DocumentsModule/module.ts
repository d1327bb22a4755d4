import { Bell, Eye, FileText, Upload } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const documentsModule: ModuleDescriptor = {
  id: 'documents',
  route: '/documents',
  icon: FileText,
  nav: { label: 'Documentos', sub: 'Archivos y Vencimientos', color: 'rose', position: 8 },
  catalog: { label: 'Documentos', description: 'Archivos y vencimientos', category: 'management' },
  header: { title: 'Documentos', subtitle: 'Gestion documental y vencimientos' },
  permission: { key: 'documents', label: 'Documentos' },
  help: {
    title: 'Documentos',
    subtitle: 'Biblioteca digital de documentos de la finca',
    accentColor: 'rose',
    steps: [
      {
        title: 'Sube tus documentos',
        description:
          'Guarda guías de movilización, certificados, facturas y contratos en un solo lugar, ordenados por estantes.',
        icon: Upload,
        tip: 'Una foto desde el teléfono basta para subir un papel.',
      },
      {
        title: 'Configura alertas de vencimiento',
        description: 'Indica cuándo vence cada documento y recibe un aviso con tiempo para renovarlo.',
        icon: Bell,
        tip: 'Las vacunas obligatorias y los permisos sanitarios son los primeros que conviene vigilar.',
      },
      {
        title: 'Visor integrado',
        description: 'Abre imágenes y PDF sin salir de la aplicación.',
        icon: Eye,
      },
    ],
  },
  level: [
    {
      table: 'documents',
      achievements: [{ id: 'document', label: 'Subir un documento', atLeast: 1, position: 11 }],
    },
  ],
  screen: lazy(() => import('./DocumentsModule')),
};
