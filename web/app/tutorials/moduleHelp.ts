import {
  Activity,
  Beef,
  Bell,
  Calendar,
  CalendarDays,
  ChartNoAxesColumn,
  ClipboardList,
  CreditCard,
  Droplets,
  Eye,
  FileDown,
  FileText,
  GitBranch,
  Heart,
  Layers,
  LogOut,
  Map,
  Package,
  Receipt,
  RefreshCw,
  Scale,
  ScanSearch,
  SquareCheckBig,
  TrendingUp,
  TriangleAlert,
  Upload,
  UserPlus,
  Users,
} from 'lucide-react';
import type { ModuleTutorial, SpotlightStep } from '@/ui/tutorials/tutorialTypes';

const target = (id: string) => `[data-tutorial="${id}"]`;
const spot = (id: string, title: string, message: string, position: SpotlightStep['position']) => ({
  selector: target(id),
  title,
  message,
  position,
});

const ENTRIES: ModuleTutorial[] = [
  {
    moduleId: 'sales',
    title: 'Ventas',
    subtitle: 'Ventas de leche y tasas de cambio',
    accentColor: 'emerald',
    steps: [],
    spotlightSteps: [
      spot(
        'new-sale',
        'Registra tu primera venta',
        'Haz clic aquí para agregar una venta de leche. Puedes registrar en COP, USD o Bs.',
        'bottom',
      ),
      spot(
        'rates-widget',
        'Tasas de cambio',
        'Aquí se muestran las tasas BCV, P2P y COP actualizadas automáticamente.',
        'left',
      ),
      spot(
        'compare-buyers',
        'Compara compradores',
        'Analiza qué comprador te ofrece mejor precio por litro.',
        'bottom',
      ),
    ],
  },
  {
    moduleId: 'health',
    title: 'Sanidad',
    subtitle: 'Vacunas, desparasitantes y tratamientos',
    accentColor: 'rose',
    steps: [],
    spotlightSteps: [
      spot(
        'new-treatment',
        'Nuevo evento sanitario',
        'Registra vacunas, desparasitantes o cualquier tratamiento para tu hato.',
        'bottom',
      ),
      spot(
        'health-filters',
        'Filtra por tipo',
        'Usa los filtros para ver solo vacunas, desparasitantes o tratamientos activos.',
        'bottom',
      ),
    ],
  },
  {
    moduleId: 'inventory',
    title: 'Inventario',
    subtitle: 'Entradas, salidas y nacimientos del hato',
    accentColor: 'blue',
    steps: [],
    spotlightSteps: [
      spot(
        'inventory-movements-tab',
        'Movimientos',
        'Aquí registras entradas, salidas, compras y ventas de animales.',
        'bottom',
      ),
      spot(
        'inventory-births-tab',
        'Nacimientos',
        'Registra nacimientos — cada uno crea automáticamente un perfil de animal.',
        'bottom',
      ),
    ],
  },
  {
    moduleId: 'genealogy',
    title: 'Genealogía',
    subtitle: 'Árbol genealógico y registros de reproducción',
    accentColor: 'green',
    steps: [
      {
        title: 'Explora el árbol familiar',
        description:
          'Elige un animal y verás a sus padres, abuelos y descendientes en un árbol que se arma solo.',
        icon: GitBranch,
        tip: 'Registra madre y padre al dar de alta cada animal para que el árbol crezca completo.',
      },
      {
        title: 'Navega hacia arriba y abajo',
        description:
          'Pulsa cualquier pariente del árbol para centrarlo y recorrer su línea hacia arriba o hacia abajo.',
        icon: RefreshCw,
      },
      {
        title: 'Conectado con Inventario',
        description:
          'Los datos vienen del Inventario: un nacimiento registrado allí aparece aquí con su madre al momento.',
        icon: Package,
        tip: 'Corrige un parentesco desde la ficha del animal y el árbol se actualiza.',
      },
    ],
  },
  {
    moduleId: 'reproduction',
    title: 'Reproducción',
    subtitle: 'Seguimiento reproductivo y gestacional del hato',
    accentColor: 'rose',
    steps: [
      {
        title: 'Estado reproductivo por hembra',
        description:
          'Cada hembra muestra si está vacía, servida, preñada o recién parida, con la fecha del último evento.',
        icon: Heart,
        tip: 'Registra servicios y palpaciones el mismo día para que el estado sea fiable.',
      },
      {
        title: 'Días abiertos automáticos',
        description:
          'El sistema cuenta los días desde el último parto hasta la nueva preñez sin que tengas que calcularlos.',
        icon: CalendarDays,
      },
      {
        title: 'Identifica animales problemáticos',
        description:
          'Las hembras con muchos días abiertos o servicios repetidos se marcan para que las revise el veterinario.',
        icon: TriangleAlert,
        tip: 'Filtra por estado para armar la lista de la próxima visita veterinaria.',
      },
    ],
  },
  {
    moduleId: 'weaning',
    title: 'Destetes',
    subtitle: 'Control de lactancia y destete de becerros',
    accentColor: 'cyan',
    steps: [
      {
        title: 'Registra el destete',
        description:
          'Anota la fecha y el peso de cada becerro al destetarlo; su madre queda libre para el próximo servicio.',
        icon: CalendarDays,
        tip: 'Pesar al destete te permite comparar el desempeño de cada madre.',
      },
      {
        title: 'Reportes de lactancia',
        description: 'Consulta cuántos días mamó cada becerro y el peso ganado hasta el destete.',
        icon: ChartNoAxesColumn,
      },
      {
        title: 'Análisis estacional',
        description:
          'Compara los destetes por mes para ver en qué época del año se logran los mejores pesos.',
        icon: Calendar,
        tip: 'Usa el análisis para planificar los servicios de la próxima temporada.',
      },
    ],
  },
  {
    moduleId: 'milk_weighing',
    title: 'Pesaje de Leche',
    subtitle: 'Control individual de producción láctea por animal',
    accentColor: 'teal',
    steps: [
      {
        title: 'Planilla de control lechero',
        description:
          'Anota los litros de cada vaca en el ordeño del día, en una planilla pensada para llenarse rápido.',
        icon: Droplets,
        tip: 'Pesa siempre a la misma hora para que las comparaciones sean justas.',
      },
      {
        title: 'Gestión de lactancias',
        description:
          'Cada pesaje se suma a la lactancia en curso de la vaca, que se abre con el parto y se cierra al secarla.',
        icon: Activity,
        tip: 'Cierra la lactancia al secar la vaca para que sus totales queden completos.',
      },
      {
        title: 'Historial y exportación',
        description: 'Revisa la curva de producción de cada animal y exporta la planilla para tus registros.',
        icon: TrendingUp,
        tip: 'La exportación sirve para presentar la producción a tu comprador.',
      },
    ],
  },
  {
    moduleId: 'supplies',
    title: 'Bodega',
    subtitle: 'Inventario de medicamentos, alimentos y herramientas',
    accentColor: 'purple',
    steps: [
      {
        title: 'Organiza por estantes',
        description:
          'Crea estantes como en tu depósito real y coloca en ellos medicamentos, alimentos y herramientas.',
        icon: Layers,
        tip: 'Nombra los estantes igual que en la finca para encontrar todo rápido.',
      },
      {
        title: 'Control de stock',
        description:
          'Registra entradas y salidas; los tratamientos de Sanidad descuentan los medicamentos usados.',
        icon: Package,
      },
      {
        title: 'Alertas de stock bajo',
        description: 'Define un mínimo para cada insumo y la bodega te avisa cuando haga falta reponerlo.',
        icon: TriangleAlert,
        tip: 'Revisa las alertas antes de cada viaje al pueblo.',
      },
    ],
  },
  {
    moduleId: 'documents',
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
  {
    moduleId: 'activities',
    title: 'Actividades',
    subtitle: 'Planificación y seguimiento de tareas de la finca',
    accentColor: 'lime',
    steps: [
      {
        title: 'Crea tareas y actividades',
        description: 'Planifica vacunaciones, arreglos de cercas o cualquier labor, con fecha y responsable.',
        icon: ClipboardList,
        tip: 'Asigna cada tarea a una persona del personal para saber quién la hace.',
      },
      {
        title: 'Marca tareas completadas',
        description: 'Tilda cada tarea al terminarla; las pendientes quedan a la vista hasta que se hagan.',
        icon: SquareCheckBig,
      },
      {
        title: 'Vista de calendario mensual',
        description: 'Mira todas las actividades del mes en un calendario para repartir el trabajo.',
        icon: Calendar,
        tip: 'Arrastra una tarea a otro día para reprogramarla.',
      },
    ],
  },
  {
    moduleId: 'ceba',
    title: 'Ceba',
    subtitle: 'Engorde, trazabilidad y rentabilidad de lotes',
    accentColor: 'amber',
    steps: [
      {
        title: 'Lotes y animales',
        description:
          'Agrupa los animales de engorde en lotes con su fecha de entrada, peso y costo de compra.',
        icon: Beef,
        tip: 'Un lote por potrero o por compra facilita comparar resultados.',
      },
      {
        title: 'Pesaje masivo y GDP',
        description:
          'Pesa todo el lote de una vez y el sistema calcula la ganancia diaria de peso de cada animal.',
        icon: Scale,
        tip: 'Pesa cada 30 días para seguir bien la curva de engorde.',
      },
      {
        title: 'Movimientos y salidas',
        description:
          'Registra traslados entre lotes, ventas y muertes; la rentabilidad del lote se recalcula sola.',
        icon: LogOut,
      },
      {
        title: 'Selección múltiple y exportación',
        description:
          'Selecciona varios animales para moverlos o venderlos juntos y exporta el lote a una hoja de cálculo.',
        icon: FileDown,
        tip: 'Mantén pulsada la tecla Mayúsculas para seleccionar un rango de animales.',
      },
    ],
  },
  {
    moduleId: 'personnel',
    title: 'Nómina',
    subtitle: 'Gestión de personal y pagos de la finca',
    accentColor: 'orange',
    steps: [
      {
        title: 'Registra tu personal',
        description: 'Da de alta a cada trabajador con su cargo, salario y moneda de pago.',
        icon: UserPlus,
        tip: 'El salario puede estar en bolívares, dólares o pesos.',
      },
      {
        title: 'Genera la nómina',
        description: 'Calcula los pagos del periodo con un clic, con descuentos y bonificaciones incluidos.',
        icon: Receipt,
      },
      {
        title: 'Gestión de préstamos',
        description: 'Registra adelantos y préstamos; las cuotas se descuentan solas en cada nómina.',
        icon: CreditCard,
        tip: 'El saldo pendiente de cada préstamo se ve en la ficha del trabajador.',
      },
      {
        title: 'Reportes de asistencia',
        description: 'Genera reportes de pagos y asistencia por trabajador para tus registros contables.',
        icon: FileText,
      },
    ],
  },
  {
    moduleId: 'potreros',
    title: 'Potreros',
    subtitle: 'Mapa de la finca y rotación de pasturas',
    accentColor: 'teal',
    steps: [
      {
        title: 'Dibuja el mapa de tu finca',
        description:
          'Traza los potreros sobre el mapa o importa un plano DXF; el área de cada uno se calcula sola.',
        icon: Map,
        tip: 'Un plano del agrimensor en DXF ahorra dibujar a mano.',
      },
      {
        title: 'Asigna animales a potreros',
        description: 'Indica qué animales o lotes pastan en cada potrero y cuántos caben según su carga.',
        icon: Users,
      },
      {
        title: 'Controla la rotación',
        description: 'El historial muestra cuántos días lleva ocupado o en descanso cada potrero.',
        icon: RefreshCw,
        tip: 'Respeta los días de descanso para que la pastura se recupere.',
      },
    ],
  },
  {
    moduleId: 'tracer',
    title: 'Trazabilidad',
    subtitle: 'Historial completo de cada animal',
    accentColor: 'violet',
    steps: [
      {
        title: 'Busca cualquier animal',
        description:
          'Escribe el número de arete o nombre del animal en el buscador. El sistema encuentra el animal instantáneamente sin importar cuántos tengas registrados.',
        icon: ScanSearch,
        tip: 'La búsqueda funciona incluso con aretes parciales o nombres incompletos.',
      },
      {
        title: 'Historial cronológico completo',
        description:
          'Toda la historia del animal aparece en orden cronológico: nacimiento, vacunas, tratamientos, pesajes, cambios de potrero, eventos reproductivos y movimientos.',
        icon: Activity,
      },
      {
        title: 'Exporta el historial',
        description:
          'Genera un reporte PDF con el historial completo del animal. Útil para certificaciones sanitarias, ventas, o documentación oficial.',
        icon: FileText,
        tip: 'El reporte incluye toda la trazabilidad exigida por entes reguladores ganaderos.',
      },
    ],
  },
];

/** The introduction of each module screen, keyed by module id. */
export const MODULE_HELP: Record<string, ModuleTutorial> = Object.fromEntries(
  ENTRIES.map((e) => [e.moduleId, e]),
);
