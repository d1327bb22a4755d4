import { PendingModuleScreen } from '@/ui/screens/PendingModuleScreen';

// Each module's stand-in, loaded as its own unit like the real screen that replaces it.
export function SituationRoom(props: { onNavigate: (id: string) => void }) {
  void props.onNavigate;
  return <PendingModuleScreen moduleId="situation" />;
}
export const SalesModule = () => <PendingModuleScreen moduleId="sales" />;
export const HealthModule = () => <PendingModuleScreen moduleId="health" />;
export const InventoryModule = () => <PendingModuleScreen moduleId="inventory" />;
export const GenealogyModule = () => <PendingModuleScreen moduleId="genealogy" />;
export const ReproductionModule = () => <PendingModuleScreen moduleId="reproduction" />;
export const WeaningModule = () => <PendingModuleScreen moduleId="weaning" />;
export const MilkWeighingModule = () => <PendingModuleScreen moduleId="milk_weighing" />;
export const SuppliesModule = () => <PendingModuleScreen moduleId="supplies" />;
export const DocumentsModule = () => <PendingModuleScreen moduleId="documents" />;
export const ActivitiesModule = () => <PendingModuleScreen moduleId="activities" />;
export const CebaModule = () => <PendingModuleScreen moduleId="ceba" />;
export const PersonnelModule = () => <PendingModuleScreen moduleId="personnel" />;
export const PotrerosModule = () => <PendingModuleScreen moduleId="potreros" />;
export const TracerModule = () => <PendingModuleScreen moduleId="tracer" />;
